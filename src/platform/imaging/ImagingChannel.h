#pragma once

#include "platform/imaging/ImagingMessages.h"

#include <QByteArray>

#include <optional>

// Frames over a connected stream socket, blocking: the two ends of the socket between
// the application and its image reader.
namespace platform::imaging {

// Sends the frame whole; false when the other end has gone. Never raises SIGPIPE.
bool sendFrame(int socket, const Frame& frame);
// The next frame's body; nothing when the other end closed, or announced a frame past
// the largest body.
std::optional<QByteArray> receiveFrame(int socket, FrameReader& reader);

}  // namespace platform::imaging
