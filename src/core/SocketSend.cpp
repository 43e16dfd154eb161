/*
 * Keeps calling send() on the unsent remainder until every byte is accepted, retrying interrupted
 * calls.
 */
#include "core/SocketSend.h"

#include <sys/socket.h>

#include <cerrno>

namespace core {

bool sendWhole(int socket, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count =
            ::send(socket, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        // A zero count or any error ends with false, possibly after part was sent.
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

}  // namespace core
