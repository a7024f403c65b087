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
// Replaces libwayland's handler with one that writes nothing, for every
// connection the process makes: Qt's and the program's own. Once, before
// the first connection.
void SilenceLibwaylandLog();
