#pragma once

// libwayland-client writes its own lines on standard error through its log
// handler: "error in client communication", or, from libwayland 1.26 on,
// "Message length 12334 exceeds limit 4096" when a socket answers with
// something that is not Wayland's protocol. Each comes just before the
// connection fails, which Qt then reports and the program turns into its own
// one line (DisplayGuard), so libwayland's would be a second voice saying
// less. Its protocol log (WAYLAND_DEBUG) does not pass through the handler
// and is unchanged.
//
// Serves: libwayland 1.26 (Debian testing) and every earlier one.
// Without it: a socket that answers with something other than Wayland's
// protocol gave two lines under libwayland 1.26, its own "Message length
// 12334 exceeds limit 4096" before the program's.
// Tests: wayland.display (one line for each failed start).
// Can go: when libwayland's client library writes nothing of its own, or
// Qt installs a handler of its own.
//
// Replaces libwayland's handler with one that writes nothing, for every
// connection the process makes: Qt's and the program's own. Once, before
// the first connection.
void SilenceLibwaylandLog();
