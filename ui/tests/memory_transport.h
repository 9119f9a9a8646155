// Test support of process talk: an in-memory network layer. What the
// talk sends is kept in `sent` (one entry a send); what it receives is
// taken from `incoming`, in order, as much as a receive asks for.
#pragma once

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "ui/process/prtalk.h"

namespace ui::process::test {

class MemoryTransport : public Transport {
 public:
  struct Shared {
    std::vector<std::string> sent;
    std::deque<char> incoming;
    std::string started;  // the command line of the started program
  };
  explicit MemoryTransport(Shared* shared) : s_(shared) {}
  int DefineAddress() override { return 7; }
  int Call(int address, const std::string&) override { return address > 0 ? 5 : 0; }
  int WaitForCall(int address) override { return address > 0 ? 5 : 0; }
  int Start(const std::string& command, const std::string&, const std::string&, const std::string&) override {
    s_->started = command;
    return 3;
  }
  int Send(int, const void* data, int bytes, char) override {
    s_->sent.emplace_back(static_cast<const char*>(data), static_cast<size_t>(bytes));
    return bytes;
  }
  int Receive(int, void* data, int bytes, char) override {
    int n = 0;
    char* out = static_cast<char*>(data);
    while (n < bytes && !s_->incoming.empty()) {
      out[n++] = s_->incoming.front();
      s_->incoming.pop_front();
    }
    return n;
  }
  bool ReleaseCall(int) override { return true; }

 private:
  Shared* s_;
};

// A 40-byte header.
inline std::string Header(int code, int value, const std::string& key = "") {
  std::string h(40, '\0');
  std::memcpy(h.data(), &code, 4);
  std::memcpy(h.data() + 4, &value, 4);
  std::memcpy(h.data() + 8, key.data(), std::min<size_t>(key.size(), 31));
  return h;
}
inline std::string Ack(int value) { return Header(0, value); }
template <typename T>
std::string Block(const std::vector<T>& v) {
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

}  // namespace ui::process::test
