#pragma once
// The one guard for callbacks that may outlive their object: the object holds
// a Lifetime, a callback holds a watch taken from it and checks alive()
// before it touches the object.
//
//   loop.post([this, watch = m_lifetime.watch()] { if (watch.alive()) step(); });
//
// A copied or moved-to object is a new life; its watches start afresh.
//
// Inside one call on the main thread, a Guard is the cheaper check (no
// shared count to touch): it lives on the stack of the call that hands
// control to code which may end the object.
//
//   const Lifetime::Guard guard(m_lifetime);
//   listener->notify(record);
//   if (!guard.alive()) return;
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
    class Guard {
    public:
        explicit Guard(const Lifetime& life) : m_life(life.m_token ? &life : nullptr), m_outer(life.m_guards) {
            if (m_life) life.m_guards = this;
        }
        ~Guard() {
            if (m_life) m_life->m_guards = m_outer;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        bool alive() const { return m_life != nullptr; }

    private:
        friend class Lifetime;
        const Lifetime* m_life;
        Guard* m_outer;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() { endGuards(); }

    LifetimeWatch watch() const { return LifetimeWatch(m_token); }
    // Ends the life before the object's members go: the first step of a
    // destructor whose members' callbacks check this life.
    void end() {
        m_token.reset();
        endGuards();
    }
    bool ended() const { return !m_token; }

private:
    void endGuards() {
        for (Guard* guard = m_guards; guard; guard = guard->m_outer) guard->m_life = nullptr;
        m_guards = nullptr;
    }

    std::shared_ptr<const void> m_token = std::make_shared<char>(0);
    // The guards of calls under way, innermost first.
    mutable Guard* m_guards = nullptr;
};

}  // namespace platform
