#pragma once

#include <QByteArray>

namespace core {

// Writes all of the bytes to a connected stream socket, however many writes it takes. A peer that closes the
// connection early is a failure to report, never a signal that ends the process.
bool sendWhole(int socket, const QByteArray& bytes);

}  // namespace core
