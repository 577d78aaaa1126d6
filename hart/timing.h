#pragma once

#include <chrono>
#include <cstddef>

// The clock of HART's token-passing data link on an FSK loop. The counts below are the link's
// published timers, except the gap our receivers allow, which is our choice; every time is
// counted in character times, so that the same rules hold at another bit rate:
//
// - A character is 11 bits on the wire: a start bit, 8 data bits, odd parity, a stop bit. At
//   1200 bit/s that is 11 / 1200 s = 9.17 ms.
// - A sender leaves no more than one character time between the characters of a frame; a longer
//   silence inside a frame is a gap error. Our receivers allow kGapCharacters (4, 37 ms) before
//   they call a frame cut short, because a USB modem hands over what it received in bursts as far
//   apart as its latency timer (16 ms by default); that is still half the link grant time, so a
//   broken frame is noticed before anyone may take the line.
// - Slave time-out (STO), 28 character times (257 ms): a slave starts its reply within it after
//   the end of the request; both link quiet times are longer, so a master waiting its RT1 for a
//   reply has given a slave its whole time-out.
// - Link quiet time (RT1): how long a master hears silence before it sends when it does not know
//   whose turn it is (after opening the line, after noise or a damaged frame, after a request
//   nobody answered, after another master's request). 33 character times (302.5 ms) for the
//   primary master, 41 (376 ms) for the secondary, so that the primary wins when both wait. A
//   master also gives up waiting for the start of a reply after its RT1: the host's wait for a
//   reply on a serial line unless the person names another.
// - Link grant time (RT2), 8 character times (73 ms): after a reply or burst frame addressed to
//   a master, the other master may take the line within RT2; the master that was addressed lets
//   RT2 pass in silence before it sends again.
// - Burst pause, the link grant time and a gap more (12 character times, 110 ms): a device in
//   burst mode leaves the line quiet this long after each frame it sends before its next burst
//   frame. The master a burst frame gives the turn to (the one its master bit does not name) may
//   send at once; the master it names lets the grant time pass first and still starts inside the
//   pause. A device alternates the master bit from one burst frame to the next, so that both
//   masters get their turns.
// - Preambles: 5 bytes 0xFF before a request unless the device asks for another number in its
//   answer to command 0; at least 2 in a row followed by a valid delimiter start a frame; at most
//   20.
namespace hart::timing {

using Microseconds = std::chrono::microseconds;

inline constexpr unsigned kDefaultBaud = 1200;
inline constexpr unsigned kBitsPerCharacter = 11;

inline constexpr unsigned kGapCharacters = 4;
inline constexpr unsigned kSlaveTimeOutCharacters = 28;
inline constexpr unsigned kQuietPrimaryCharacters = 33;
inline constexpr unsigned kQuietSecondaryCharacters = 41;
inline constexpr unsigned kGrantCharacters = 8;
inline constexpr unsigned kBurstPauseCharacters = kGrantCharacters + kGapCharacters;

inline constexpr std::size_t kDefaultPreambles = 5;
inline constexpr std::size_t kMinPreambles = 2;
inline constexpr std::size_t kMaxPreambles = 20;

// The time of `count` characters at `baud` bit/s, rounded up to whole microseconds.
constexpr Microseconds characters(unsigned count, unsigned baud = kDefaultBaud) {
  const unsigned long long bits = 1000000ULL * kBitsPerCharacter * count;
  return Microseconds(static_cast<long long>((bits + baud - 1) / baud));
}

// The times of one master at one bit rate.
struct LinkTimes {
  Microseconds character;
  Microseconds gap;         // the longest silence inside a frame
  Microseconds quiet;       // RT1 of this master
  Microseconds grant;       // RT2
  Microseconds burstPause;  // a bursting device's silence between its frames

  static constexpr LinkTimes of(unsigned baud, bool primaryMaster) {
    return {characters(1, baud), characters(kGapCharacters, baud),
            characters(primaryMaster ? kQuietPrimaryCharacters : kQuietSecondaryCharacters, baud),
            characters(kGrantCharacters, baud), characters(kBurstPauseCharacters, baud)};
  }
};

}  // namespace hart::timing
