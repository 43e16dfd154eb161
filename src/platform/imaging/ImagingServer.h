#pragma once

#include "platform/imaging/ImagingMessages.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>

namespace platform::imaging {

// The image reader's end of the socket: it makes the recognizer ready at once (an
// image is on its way, or soon may be), says hello, and answers each request in
// turn with the loader and the recognizer it was given. Requests are read while
// one is worked on, so that the end of the application's side is seen at once,
// whatever the work.
class ImagingServer {
public:
    // Starts making the recognizer ready, on a thread of its own.
    ImagingServer(int socket, const ImageLoader& loader, const TextRecognizer& recognizer);
    // Stops the work under way and waits for it. The reader's own process ends
    // without waiting: a decoder that hangs would keep it.
    ~ImagingServer();
    ImagingServer(const ImagingServer&) = delete;
    ImagingServer& operator=(const ImagingServer&) = delete;

    // Reads requests until the application closes its end (0), or sends what no
    // request is (1): the reader then ends, and the application counts what it
    // asked as failed.
    int run();

private:
    void work(std::stop_token stop);
    void answer(Request request, std::stop_token stop);

    const int m_socket;
    const ImageLoader& m_loader;
    const TextRecognizer& m_recognizer;
    std::mutex m_mutex;
    std::condition_variable_any m_queued;
    std::deque<Request> m_requests;
    // Beside the first decoding, and the first recognition's preparing of its page.
    std::jthread m_preparing;
    std::jthread m_worker;
};

}  // namespace platform::imaging
