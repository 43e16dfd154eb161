#include "platform/imaging/ImagingServer.h"

#include "core/Overloaded.h"
#include "platform/imaging/ImagingChannel.h"

namespace platform::imaging {

ImagingServer::ImagingServer(int socket, const ImageLoader& loader, const TextRecognizer& recognizer)
    : m_socket(socket),
      m_loader(loader),
      m_recognizer(recognizer),
      m_preparing([this] { m_recognizer.prepare(); }) {}

ImagingServer::~ImagingServer() = default;

int ImagingServer::run() {
    if (const std::optional<Frame> hello = encode(Reply{Hello{}}); !hello || !sendFrame(m_socket, *hello))
        return 0;
    m_worker = std::jthread([this](std::stop_token stop) { work(stop); });
    FrameReader reader;
    while (std::optional<QByteArray> body = receiveFrame(m_socket, reader)) {
        std::optional<Request> request = decodeRequest(std::move(*body));
        if (!request)
            return 1;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(std::move(*request));
        }
        m_queued.notify_one();
    }
    return reader.state() == FrameReader::State::invalid ? 1 : 0;
}

void ImagingServer::work(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::unique_lock lock(m_mutex);
        if (!m_queued.wait(lock, stop, [this] { return !m_requests.empty(); }))
            return;
        Request request = std::move(m_requests.front());
        m_requests.pop_front();
        lock.unlock();
        answer(std::move(request), stop);
    }
}

void ImagingServer::answer(Request request, std::stop_token stop) {
    const Reply reply = std::visit(
        core::Overloaded{
            [this](const DecodeRequest& decode) -> Reply {
                return Decoded{m_loader.decode(decode.bytes, decode.format)};
            },
            // Not waiting for the engines being made: the recognizer starts with the
            // first of them, preparing the page meanwhile.
            [this, &stop](const RecognizeRequest& recognize) -> Reply {
                return Recognized{m_recognizer.recognize(recognize.image, stop)};
            },
        },
        request);
    // What no frame carries (a box that is not finite, a bitmap past the loader's
    // bounds) is a failure the application hears of, never silence it would wait on.
    std::optional<Frame> frame = encode(reply);
    if (!frame) {
        frame = std::holds_alternative<DecodeRequest>(request)
                    ? encode(Reply{Decoded{}})
                    : encode(Reply{Recognized{RecognitionError{QStringLiteral("The text could not be sent.")}}});
    }
    if (frame)
        sendFrame(m_socket, *frame);
}

}  // namespace platform::imaging
