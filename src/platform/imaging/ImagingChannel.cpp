/*
 * Sends and receives imaging frames over a blocking socket. A send writes the frame's head and
 * then its tail, and a receive fills the FrameReader's space from recv until a whole frame is in.
 */
#include "platform/imaging/ImagingChannel.h"

#include "core/SocketSend.h"

#include <sys/socket.h>

#include <cerrno>

namespace platform::imaging {

bool sendFrame(int socket, const Frame& frame) {
    return core::sendWhole(socket, frame.head) && core::sendWhole(socket, frame.tail);
}

std::optional<QByteArray> receiveFrame(int socket, FrameReader& reader) {
    while (reader.state() == FrameReader::State::incomplete) {
        const std::span<char> room = reader.space();
        const ssize_t count = ::recv(socket, room.data(), room.size(), 0);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero from recv means the peer closed, and any other error also ends the read.
        if (count <= 0)
            return std::nullopt;
        reader.took(count);
    }
    if (reader.state() != FrameReader::State::complete)
        return std::nullopt;
    return reader.takeBody();
}

}  // namespace platform::imaging
