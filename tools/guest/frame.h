// What the guest's console says, read as it arrives.
//
// The guest's init writes its markers as lines "@@posixrt NONCE WORD ...":
// "started UPTIME" when the runner starts, "alive" every few seconds while
// it runs, "ran UPTIME" when it has ended, then "begin BYTES", the archive of
// its files as base64 lines, and "end". Everything else on the console
// (kernel messages, the runner's own progress, a test that writes to the
// console) is foreign: a marker with another nonce is foreign too, and
// foreign lines inside the frame are skipped; the announced length and the
// gzip check of the body tell whether a foreign write broke a line.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"

namespace posixrt {

enum class GuestEvent { Started, Alive, Ran, Begin, End };

class ConsoleScanner {
 public:
  explicit ConsoleScanner(std::string nonce);

  // Takes the next bytes of the console and returns the markers completed
  // by them, in order.
  std::vector<GuestEvent> feed(std::string_view bytes);

  bool started() const { return started_; }
  bool ended() const { return ended_; }
  // The frame's body once ended(): the bytes the guest sent, exactly, or
  // why they cannot be trusted.
  Expected<std::string> body() const;
  // The last console lines outside the frame, controls escaped, for an
  // error message.
  std::string tail(std::size_t lines = 30) const;
  // The kernel's "Kernel panic - ..." line, if it panicked: the backtraces
  // after it push it out of the tail.
  const std::string& panic() const { return panic_; }

 private:
  void line(std::string text, std::vector<GuestEvent>& events);

  std::string marker_;
  std::string partial_;
  std::deque<std::string> tail_;
  bool started_ = false, ran_ = false, in_frame_ = false, ended_ = false;
  std::string problem_;
  std::string panic_;
  unsigned long long announced_ = 0;
  std::string base64_;
  std::size_t foreign_in_frame_ = 0;
};

// Decodes standard base64 (no line breaks); nothing for anything else.
Expected<std::string> decode_base64(std::string_view text);

// Inflates one gzip member whose length and CRC must match its trailer.
Expected<std::string> gunzip(const std::string& data, std::size_t limit);

}  // namespace posixrt
