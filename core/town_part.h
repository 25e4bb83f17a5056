// A part of the saved town that a subsystem above the core keeps itself (the power-up records,
// the orders, the statistics). The town's manager finds each part among the scene's components
// at its creation: a change that may fail holds every part as it stood and puts it back when the
// store refuses the change, the exit save has each part save its keys after the town's own, and
// every save of the clock's exit time has each part write what it keeps with the clock.
#pragma once

#include <memory>
#include <utility>

class Prefs;

class TownPart {
  public:
    // A part's saved state as it stood when it was held.
    class Held {
      public:
        virtual ~Held() = default;
        // Whether p_Other, held from the same part, holds the same state.
        virtual bool f_Same(const Held& p_Other) const = 0;
        // Puts the part back as it was held.
        virtual void f_PutBack() const = 0;
    };

    // The part's saved state as it stands now.
    virtual std::unique_ptr<Held> f_Hold() = 0;
    // On pause, focus loss and quit, after the town's own saves.
    virtual void f_SaveOnExit() {}
    // With every save of the exit time (the clock's once a minute, pause, focus loss, quit and
    // the payout for time away), inside that save's transaction.
    virtual void f_SaveWithClock(Prefs&) {}

  protected:
    ~TownPart() = default;
};

// The held state of a part that gives its saved state as one value of State, compared whole and
// put back whole: p_Put(p_Part, state) puts it back.
template <class Part, class State>
class HeldState final : public TownPart::Held {
  public:
    using PutBack = void (*)(Part&, const State&);
    HeldState(Part& p_Part, State p_State, PutBack p_Put)
        : m_Part(p_Part), m_State(std::move(p_State)), m_Put(p_Put) {}
    bool f_Same(const TownPart::Held& p_Other) const override {
        return m_State == static_cast<const HeldState&>(p_Other).m_State;
    }
    void f_PutBack() const override { m_Put(m_Part, m_State); }

  private:
    Part& m_Part;
    State m_State;
    PutBack m_Put;
};
