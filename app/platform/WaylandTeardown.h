#pragma once

// Ends the program before Qt's teardown of its Wayland connection.
//
// Serves: every Qt release since 6.4, on Wayland. Qt's Wayland plugin can
// hang for ever in its own teardown of the connection, after the window has
// closed: its event thread is left waiting in wl_display_read_events for a
// read nobody will make, and the QWaylandDisplay destructor waits for that
// thread.
// Without it: the window gone, the process never ends. Measured, the program
// closed by the compositor with the teardown left to Qt, each close given
// 10 s to end:
// - Qt 6.4.2, Debian 12, sway 1.7: when this came in, 1 close in 5 to 1 in 3
//   hung (gdb showed the wait above); on 15 December 2026, 0 of 100 hung, on
//   a machine at a load of about 12.
// - Qt 6.8.2, Debian 13, sway 1.10: 2 of 73 closes hung, the same day.
// - Qt 6.11.2, Debian testing, sway 1.12: 14 of 100 closes hung, each in a
//   futex, on 16 December 2026; with this ending, 0 of 100.
// Tests: wayland.startup and mutter.startup (closed by the compositor, each
// close bounded); tests/valgrind (the leak check this ending must still run).
// Can go: when a supported Qt release is measured without the hang, as
// above, and every supported release is such.
//
// Ending before that teardown costs nothing: the compositor frees all the
// connection held when the process goes.

// On Wayland, writes out what is buffered and ends the process with
// `status`, without running anything more; elsewhere returns at once. Only
// once all of the program's own is released.
void EndBeforeQtsWaylandTeardown(int status);
