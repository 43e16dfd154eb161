#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <set>

namespace testsupport {

// Another X client that drags a file out of its window the way a file manager
// does: a press on its window takes the keyboard (as a click-to-focus window
// manager gives it), moving the held pointer drags the file over whatever
// window lies under it, speaking XDND to the windows that take drops, and the
// release drops it there. It owns the drag's selection and hands the file's
// address to whoever asks. Nothing happens between the calls: the test lets it
// answer the X server with pump(), inside its waits.
//
//     XdndFileSource source(path, {0, 600, 200, 150});
//     source.press();
//     source.dragTo(panel.center());
//     waitUntil([&] { source.pump(); return source.accepted(); });
//     source.release();
//     waitUntil([&] { source.pump(); return source.finished(); });
class XdndFileSource {
public:
    XdndFileSource(const QString& path, const QRect& window);
    ~XdndFileSource();
    XdndFileSource(const XdndFileSource&) = delete;
    XdndFileSource& operator=(const XdndFileSource&) = delete;

    bool ok() const;
    QRect window() const { return m_rect; }

    // Presses the first button in the middle of its window, which takes the keyboard.
    void press();
    // Moves the held pointer there: the file enters, moves over or leaves the windows it passes.
    void dragTo(const QPoint& point);
    // Lets the button go: over a window that took the file, it is dropped there.
    void release();

    // Takes in what the X server has for it: answers, requests for the file, windows unmapped.
    void pump();

    // The window under the pointer answered that it takes the file.
    bool accepted() const { return m_accepted; }
    // The window it was dropped on said it is done with it, and whether it took it.
    bool finished() const { return m_finished; }
    bool dropTaken() const { return m_dropTaken; }
    // How often the file's address was handed over.
    int handedOver() const { return m_handedOver; }
    // The top-level window at the point of the screen, none when only the root is there.
    std::uint32_t topLevelAt(const QPoint& point) const;
    // Whether the window was unmapped (hidden) since this source was made.
    bool wasUnmapped(std::uint32_t window) const { return m_unmapped.count(window) > 0; }

private:
    struct X11;

    void moveTo(const QPoint& point);
    void sendToTarget(std::uint32_t type, std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4);
    std::uint32_t dropTargetAt(const QPoint& point) const;

    std::unique_ptr<X11> m_x;
    QByteArray m_uriList;
    QRect m_rect;
    std::uint32_t m_target = 0;
    bool m_pressed = false;
    bool m_accepted = false;
    bool m_finished = false;
    bool m_dropTaken = false;
    int m_handedOver = 0;
    std::set<std::uint32_t> m_unmapped;
};

}  // namespace testsupport
