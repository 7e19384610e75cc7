#pragma once
// The small socket interface behind a session's socket adapter, with two
// implementations: a TCP connection and the HTTP tunnel of mobile gateways.
// Events come from the main run loop, never from inside a call; an event
// handler may close or destroy the socket.
#include "platform/HeldCallbacks.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CommSocket {
public:
    struct Events {
        std::function<void()> connected;
        // Bytes have come: take them with read(). Bytes left unread wait
        // for the next readable.
        std::function<void()> readable;
        // One per accepted write, in order, once its bytes have left.
        std::function<void()> written;
        // The connection could not be made, or it ended (empty error: the
        // peer closed it cleanly).
        std::function<void(const std::string& error)> closed;
    };

    virtual ~CommSocket() = default;

    // Replaces the handlers; a handler under way runs to its end with the
    // set it was called from.
    void setEvents(Events events) {
        m_events.set(std::move(events));
        eventsChanged();
    }

    // Starts connecting to host and port; false when it cannot start.
    virtual bool open(const std::string& host, std::uint16_t port) = 0;
    // Queues the bytes behind earlier writes; false when none can be taken.
    virtual bool write(std::string bytes) = 0;
    // Ends the connection; no event follows.
    virtual void close() = 0;
    // Takes up to max of the bytes that have come, in arrival order, into
    // `into`: the count, fewer than max only when no more wait.
    virtual std::size_t read(char* into, std::size_t max) = 0;

protected:
    // A handler may destroy its socket: the events it was called from stay
    // until it returns.
    template <class Handler, class... Args>
    void emit(Handler Events::*handler, const Args&... args) const {
        m_events.call(handler, args...);
    }

    // The handlers were set: a socket that hands one straight to its
    // transport hands it on again.
    virtual void eventsChanged() {}

    platform::HeldCallbacks<Events> m_events;
};
