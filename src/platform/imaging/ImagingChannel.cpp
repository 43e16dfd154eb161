#include "platform/imaging/ImagingChannel.h"

#include <sys/socket.h>

#include <cerrno>

namespace platform::imaging {
namespace {

bool sendAll(int socket, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count =
            ::send(socket, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

}  // namespace

bool sendFrame(int socket, const Frame& frame) {
    return sendAll(socket, frame.head) && sendAll(socket, frame.tail);
}

std::optional<QByteArray> receiveFrame(int socket, FrameReader& reader) {
    while (reader.state() == FrameReader::State::incomplete) {
        const std::span<char> room = reader.space();
        const ssize_t count = ::recv(socket, room.data(), room.size(), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        reader.took(count);
    }
    if (reader.state() != FrameReader::State::complete)
        return std::nullopt;
    return reader.takeBody();
}

}  // namespace platform::imaging
