// The database module is one per program. A benchmark case takes it over
// for its runs; what the previous case left open is closed first, so the
// cases run in any order and any number of times.
#pragma once

#include <cstdlib>
#include <memory>

namespace dsbench {

// What a case keeps open between its runs; closed when another case takes
// the module or the program ends.
class Session {
 public:
  virtual ~Session() = default;
};

inline std::unique_ptr<Session>& Current() {
  static std::unique_ptr<Session> current;
  return current;
}

// Closes what the previous case left open.
inline void Release() { Current().reset(); }

// The open session of type S made with ARGS (S::made_with tells), made anew
// when another case held the module or made it otherwise.
template <class S, class... A>
S& Take(const A&... args) {
  if (auto* s = dynamic_cast<S*>(Current().get()); s && s->made_with(args...)) return *s;
  Release();
  Current() = std::make_unique<S>(args...);
  // Registered after the module's state exists, so it runs first at exit.
  static const bool at_exit = (std::atexit(Release), true);
  (void)at_exit;
  return static_cast<S&>(*Current());
}

}  // namespace dsbench
