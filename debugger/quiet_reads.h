// The debugger's own reads of emulated memory (listings, the memory viewer): while a
// QuietReads lives, a read outside the address map is noticed but not logged, and when
// it ends the CPU's step flags (memory_exception_raised, instruction_alert) and the
// logging switch are as they were before.
//
//   QuietReads quiet;
//   const uint8_t b = read_byte(a);
//   if (quiet.unmapped()) ...;
#pragma once

class QuietReads {
public:
    // logged: reads outside the map are logged (under the memory filter) as the CPU's are.
    explicit QuietReads(bool logged = false);
    ~QuietReads();
    QuietReads(const QuietReads&) = delete;
    QuietReads& operator=(const QuietReads&) = delete;

    // Whether a read since the start was outside the address map.
    bool unmapped() const;

private:
    bool muted_, raised_, alert_;
};
