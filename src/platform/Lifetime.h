#pragma once
// The one guard for callbacks that may outlive their object: the object holds
// a Lifetime, a callback holds a watch taken from it and checks alive()
// before it touches the object.
//
//   loop.post([this, watch = m_lifetime.watch()] { if (watch.alive()) step(); });
//
// A copied or moved-to object is a new life; its watches start afresh.
#include <memory>

namespace platform {

class LifetimeWatch {
public:
    LifetimeWatch() = default;
    bool alive() const { return !m_token.expired(); }

private:
    friend class Lifetime;
    explicit LifetimeWatch(std::weak_ptr<const void> token) : m_token(std::move(token)) {}
    std::weak_ptr<const void> m_token;
};

class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() = default;

    LifetimeWatch watch() const { return LifetimeWatch(m_token); }
    // Ends the life before the object's members go: the first step of a
    // destructor whose members' callbacks check this life.
    void end() { m_token.reset(); }
    bool ended() const { return !m_token; }

private:
    std::shared_ptr<const void> m_token = std::make_shared<char>(0);
};

}  // namespace platform
