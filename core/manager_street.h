// Moving to a new street: the reputation the player carries from street to street, the perks it
// buys, the lasting income bonus, and the move itself.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

// One perk: its row texts and, per level, the reputation it costs and what it gives.
class c_Perk {
  public:
    std::string m_Name;
    std::string m_Prefix;
    std::string m_Postfix;
    // Entry L: the reputation level L + 1 costs, and what the perk gives at level L + 1.
    std::vector<int> m_Costs;
    std::vector<double> m_Values;
    int m_Level = 0;

    // What the perk gives at its level; 0 before the first level.
    double f_Value() const;
    int f_MaxLevel() const { return static_cast<int>(m_Costs.size()); }
};

class Manager_Street : public engine::ComponentBase<Manager_Street> {
  public:
    // The perks in the order of m_Perks.
    enum class e_Perk { HeadStart = 0, NightShift = 1, Regulars = 2 };
    // Reputation is a small whole number; far below this any save is damaged.
    static constexpr int kMostReputation = 1'000'000;

    static Manager_Street* m_Instance;

    std::vector<c_Perk> m_Perks;
    // Each point of reputation ever earned raises what shoppers pay by this share.
    double m_IncomePerPoint = 0;
    // The reputation of all the coins ever earned is (coins / m_CoinsPerPoint) ^ m_GainPower,
    // cut; a move banks what this street added to it. A power below 1 makes each point cost
    // more coins than the one before, so that moving again at once earns nothing.
    double m_CoinsPerPoint = 1;
    double m_GainPower = 0.5;
    // The shop kind whose first shop on a street lets the player leave it.
    std::string m_MoveFrom = "Mall";
    // The coins a fresh street opens with, before the Head Start perk.
    double m_StartingMoney = 0;

    int m_Reputation = 0;
    int m_ReputationSpent = 0;
    int m_Moves = 0;
    // Coins earned on this street, and on every street before it.
    double m_CoinsEarned = 0;
    double m_CoinsBefore = 0;

    // The street panel and its confirmation, set by the scene.
    engine::Text* m_ReputationText = nullptr;
    engine::Text* m_GainText = nullptr;
    engine::Button* m_MoveButton = nullptr;
    engine::GameObject* m_Confirm = nullptr;
    engine::Text* m_ConfirmText = nullptr;

    // Creation, before every other manager restores: a move asked for is finished first, so
    // the town, the power-ups, the orders and the shoppers restore as a new street's.
    void awake() override;
    // Every frame: counts the coins the street earned and refreshes the panel.
    void update() override;
    void on_destroy() override;
    void on_application_pause(bool paused) override;
    void on_application_focus(bool focused) override;
    void on_application_quit() override;
    std::string_view state_name() const override { return "Manager_Street"; }
    void write_state(engine::StateWriter& out) const override;

    // The rules, each 1 or 0 with no street manager or no perk, so a game without them pays
    // exactly what it always has.
    // Coins a shopper pays with the lasting bonus of the reputation earned.
    static double f_WithIncomeBonus(double p_Coins);
    // The share the pay for time away is multiplied by: the Night Shift perk's times the income
    // bonus (1 without either).
    static double f_NightFactor();
    // Whole coins added to an order made now: minutes of the street's present income.
    static double f_OrderBonus();

    double f_IncomeFactor() const;
    // The street's income per minute at this moment: every shop's mean spend per shopper over
    // its spawn interval, with the income bonus.
    double f_IncomePerMinute() const;
    int f_Balance() const { return m_Reputation - m_ReputationSpent; }
    // The reputation a move now would earn.
    int f_MoveGain() const;
    // A street with a shop of m_MoveFrom that has earned at least one point may be left.
    bool f_CanMove() const;
    // What the confirmation says is kept and left behind.
    std::string f_ConfirmText() const;

    // Buttons.
    void f_BuyPerk(int p_Index);
    void f_AskMove();
    void f_CancelMove();
    // Records the move and reloads the town; the new scene's awake finishes it.
    void f_MoveStreet();

    // Persistence.
    void f_LoadStreet();
    void f_SaveStreet();
    // In one store transaction: the old street's keys go, the reputation and the count of
    // moves rise, and the new street opens with its money. All of it lands or none.
    void f_FinishMove();

  private:
    void f_WriteCounters();
    double t_LastMoney = -1;
    float t_SinceSave = 0;
};
