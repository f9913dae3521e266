// The few places where the machine calls out of varnel_core. Each is a named
// hook in `machine_hooks` whose default does nothing (the clock reports "unknown"),
// so varnel_core links alone; the host and the debugger put their own functions
// in at start-up.
//
//   machine_hooks.present_frame = host_present_frame;   // the host's display
//   present_frame();                                      // the machine calls out
#pragma once

struct tm;

struct MachineHooks {
    // Display: show the frame buffer; blank the picture.
    void (*present_frame)();
    void (*clear_display)();
    // Input: refresh the controller register 0x6F82.
    void (*poll_input)();
    // Debugger: the history was emptied by a reset; run mode ends; the windows
    // show the machine's state.
    void (*clear_history)();
    void (*stop_debugger_run)();
    void (*update_debugger_status)();
    // Clock: the host's local date and time; false when unknown.
    bool (*host_local_time)(struct tm& out);
    // Main window: the title naming the loaded game.
    void (*set_main_window_title)(const char* title);
    // Watchpoints: a memory access while memory/memory.h's watch_armed is set.
    void (*memory_watch)(unsigned address, int width, unsigned value, int access);
};
enum WatchedAccess : int { WATCHED_READ = 0, WATCHED_WRITE = 1, WATCHED_Z80_WRITE = 2 };
extern MachineHooks machine_hooks;

inline void present_frame() { machine_hooks.present_frame(); }
inline void clear_display() { machine_hooks.clear_display(); }
inline void poll_input() { machine_hooks.poll_input(); }
inline void clear_history() { machine_hooks.clear_history(); }
inline void stop_debugger_run() { machine_hooks.stop_debugger_run(); }
inline void update_debugger_status() { machine_hooks.update_debugger_status(); }
inline bool host_local_time(struct tm& out) { return machine_hooks.host_local_time(out); }
inline void set_main_window_title(const char* title) { machine_hooks.set_main_window_title(title); }

// Called before each instruction while set (the debugger's instruction trace).
extern void (*instruction_tracer)();

// Every instruction's address goes into a small ring before it executes; the
// debugger reads the last ones as its instruction history.
constexpr unsigned HISTORY_RING = 16;
extern unsigned history_ring[HISTORY_RING];
extern unsigned history_recorded; // records ever made (wraps harmlessly)
void record_history();
