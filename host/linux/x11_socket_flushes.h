#pragma once

namespace zorbel::host {

// Qt's X11 backing store hands repaints to the server in shared memory, and before it paints
// again over a region still in flight it waits for the server: one round trip each second under
// the ticking time, which wakes Qt's event reader and then the main thread. Sent over the socket,
// that repaint is a few kilobytes and needs no wait; a whole maximised window costs the server a
// fraction of a millisecond more.
//
// Before the application object exists: asks Qt for socket transfers, unless the user chose.
void preferX11SocketFlushes();
// Once it exists: takes the request back out of the environment, so the programs this one
// starts get the user's own.
void forgetX11SocketFlushRequest();

}  // namespace zorbel::host
