/*
 * Merges typed rows into a keyed table and words the messages about replaced and repeated keys.
 * JoinTypedRows first tells stored rows from typed ones by exact equality, then has RepeatedKey
 * check the typed keys, and lets typed rows displace stored ones last. It reports through its
 * result and puts out no message itself.
 */
#include "environment/keyed_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/messages/messag.h"

namespace env {

std::optional<float> RepeatedKey(std::vector<float> w, float tol) {
  // W is a copy, so sorting leaves the caller's order alone. Once sorted, keys within TOL show up
  // as neighbours.
  std::sort(w.begin(), w.end());
  for (std::size_t i = 1; i < w.size(); ++i)
    if (std::fabs(w[i] - w[i - 1]) <= tol) return w[i - 1];
  return std::nullopt;
}

JoinedRows JoinTypedRows(const std::vector<KeyedRow>& stored, const std::vector<KeyedRow>& given, float tol) {
  std::vector<bool> used(stored.size(), false), typed(given.size(), true);
  for (std::size_t g = 0; g < given.size(); ++g) {
    for (std::size_t s = 0; s < stored.size() && typed[g]; ++s) {
      if (used[s] || !(stored[s] == given[g])) continue;
      // A stored row is matched once, so a second identical given row counts as typed.
      used[s] = true;
      typed[g] = false;
    }
  }
  JoinedRows out;
  std::vector<float> typedW;
  for (std::size_t g = 0; g < given.size(); ++g)
    if (typed[g]) typedW.push_back(given[g].w);
  out.repeated = RepeatedKey(typedW, tol);
  if (out.repeated) return out;
  std::vector<bool> replaced(given.size(), false);
  for (std::size_t t = 0; t < given.size(); ++t) {
    if (!typed[t]) continue;
    std::optional<float> first;
    for (std::size_t g = 0; g < given.size(); ++g) {
      // Stored 0.5 and 0.75 with a typed 0.75 leave 0.5 and the typed row, and REPLACED holds
      // 0.75.
      if (typed[g] || std::fabs(given[g].w - given[t].w) > tol) continue;
      replaced[g] = true;
      if (!first) first = given[g].w;
    }
    if (first) out.replaced.push_back(*first);
  }
  for (std::size_t g = 0; g < given.size(); ++g)
    if (!replaced[g]) out.rows.push_back(given[g]);
  return out;
}

std::string KeyText(float key, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(key));
  return text;
}

void SayReplaced(const std::vector<float>& keys, int decimals) {
  for (float k : keys) {
    MSGPUT("Row at " + KeyText(k, decimals) + " replaced");
    MSGUSE(0);
  }
}

void RefuseRepeated(std::string_view what, float key, int decimals, std::initializer_list<std::string_view> then) {
  MSGPUT(std::string(what) + " " + KeyText(key, decimals) + " is given twice");
  for (std::string_view l : then) MSGPUT(l);
  MSGUSE(2);
}

}  // namespace env
