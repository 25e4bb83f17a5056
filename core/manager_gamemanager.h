// The town's central manager: lot registry, money, selection, shop prices, goods inventory,
// pop-ups, speed-up, and the saves of the town.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/item_kind.h"
#include "platform/engine.h"

class PowerUpEffects;
class ShopKinds;
class TownLot;
class TownPart;

class c_LotPrices {
  public:
    int m_Bought = 0;
    double m_BaseLotPrice = 0;
    float m_LotPriceGrowth = 100;
    // Once a shop's price has passed m_LatePrice coins (0: never), each further shop raises it
    // by m_LateGrowth percent instead, so a town that keeps growing still finds shops it can buy.
    double m_LatePrice = 0;
    float m_LateGrowth = 100;
    double m_LotPrice = 0;
    engine::Text* m_LotLevel = nullptr;
    engine::Text* m_PriceText = nullptr;
    engine::Button* m_ShopButton = nullptr;

    bool operator==(const c_LotPrices&) const = default;
};

class c_ItemProduced {
  public:
    // Counts stop here, far from the integer's end, so adding goods can never wrap round.
    static constexpr int kMostAmount = 1'000'000'000;
    // Adds goods, stopping at kMostAmount.
    void f_Add(int p_Amount) {
        m_Amount = p_Amount >= kMostAmount - m_Amount ? kMostAmount : m_Amount + p_Amount;
    }

    e_ItemToProduce m_Item = e_ItemToProduce::Paper;
    int m_Amount = 0;
    engine::Text* m_AmountText = nullptr;
    engine::GameObject* m_ItemInList = nullptr;
};

class Manager_GameManager : public engine::ComponentBase<Manager_GameManager> {
  public:
    static Manager_GameManager* m_Instance;

    // The lot registry, one entry per child of m_LotsContainer.
    std::vector<std::string> m_LotName;
    std::vector<int> m_LotLevels;
    std::vector<TownLot*> m_LotsList;
    std::vector<e_ItemToProduce> m_LotItems;

    std::vector<c_LotPrices> m_LotPrices;
    engine::GameObject* m_LotsContainer = nullptr;

    int m_LotSelectedIndex = 0;
    int m_LotSelectedLevel = 0;
    int m_SelectingState = 0;
    std::string m_SelectedLotName = "None";
    bool m_MaxLevel = false;

    double m_PlayerMoney = 0;
    engine::Text* m_MoneyText = nullptr;
    std::vector<c_ItemProduced> m_ItemProduced;

    std::array<engine::GameObject*, 2> m_MoneyPopup{};
    engine::GameObject* t_TemporaryMoney = nullptr;
    bool t_MoneyFound = false;
    std::array<engine::GameObject*, 2> m_ProductionPopup{};
    engine::GameObject* t_TemporaryProduction = nullptr;
    bool t_ProductionFound = false;
    bool t_LotFound = false;
    bool t_LotAvailable = false;

    float m_SpeedValue = 1;
    float m_MaxSpeedUpMinute = 0;
    float m_MaxSpeedUpSecond = 0;
    float m_CurrentSpeedUpMinute = 0;
    float m_CurrentSpeedUpSecond = 0;
    engine::Text* m_SpeedUpDuration = nullptr;

    engine::GameObject* m_OfflineCanvas = nullptr;
    // The note, with the hammer, that says the street is in demolition and how it works.
    engine::GameObject* m_DemolitionBanner = nullptr;
    engine::Text* m_MissionOffline = nullptr;
    engine::Text* m_MoneyOffline = nullptr;
    engine::GameObject* m_ProductionOffline = nullptr;
    // The offline panel's offer to double the payout, shown only when there is one to double.
    engine::GameObject* m_OfflineDouble = nullptr;
    engine::GameObject* m_HowToPlay = nullptr;

    // What the subsystems above the core give the town, found among the scene's components at
    // creation: the parts they keep and save themselves, in scene order (core/town_part.h), the
    // power-ups' effects (core/power_up_effects.h) and the building catalogue (core/shop_kinds.h).
    std::vector<TownPart*> m_TownParts;
    const PowerUpEffects* m_PowerUpEffects = nullptr;
    const ShopKinds* m_ShopKinds = nullptr;

    Manager_GameManager();

    void awake() override;
    void update() override;
    void on_destroy() override;
    void on_application_pause(bool paused) override;
    void on_application_focus(bool focused) override;
    void on_application_quit() override;
    std::string_view state_name() const override { return "Manager_GameManager"; }
    void write_state(engine::StateWriter& out) const override;

    // Interface and selection.
    void f_UserInterface();
    void f_StateStatus(int p_Index, int p_Level, int p_State, std::string p_LotName,
                       bool p_MaxLevel);
    void f_BuldozeState();
    void f_RemoveSelected();
    void Cheat_AddMoney();
    // Adds p_Change to the money unless the sum would be infinite or not a number, which no rule
    // of the game can produce: then the money stays as it is, the refusal is written to the error
    // log with p_What, and the result is false.
    bool f_AddMoney(double p_Change, std::string_view p_What);

    // Shop purchase and prices.
    void f_BuyShops(int p_Index);
    void f_UpdateLotPrices();
    void f_LotPriceOnly(int p_Index);
    int f_LoadShopsBought() const;
    // The price of record k for its current bought count and discount.
    double f_PriceOf(int p_Index) const;

    // Persistence.
    void f_LoadLotData();
    void f_SaveLotData();
    void f_SaveLotOnly(int p_Index);
    void f_ItemProduceOnly(int p_Index);
    void f_MoneyOnly();

    // Offline income and the first play's tutorial.
    void f_OfflineLoad();
    void f_LoadOfflineIncome();
    void f_LoadOfflineRewards();
    void f_MissionTextUpdate(float p_RegenMission);
    int f_CaclculateMoney(int p_LotsIndex) const;
    void f_UpdateProducedItems(int p_Index, int p_LotIndex);

    // Pop-ups.
    void f_PoppingMoney(int p_Amount, engine::Vector3 p_LotPosition);
    void f_PoppingProduction(int p_Index, engine::Vector3 p_LotPosition);

    // Speed-up.
    void f_SpeedingUp();
    void f_SpeedUp();
    void f_NormalSpeed();
    void f_LoadSpeedUp();
    // The saved full length of a speed-up; called by the restore when one is stored.
    void f_LoadSpeedUpLength();
    void f_SaveSpeedUp();
    void f_SaveCurrentDuration();

  private:
    // Finds what the subsystems above the core give the town among the scene's components.
    void f_FindSubsystems();
    // Writes "PlayerMoney" alone; f_MoneyOnly saves the whole town instead until one is saved.
    void f_WriteMoney();
    void f_ApplicationSave();
    // The first free pop-up of a pool in child order, switched on, or a new copy of its template.
    engine::GameObject* f_TakePopup(std::array<engine::GameObject*, 2>& p_Pool,
                                    engine::GameObject*& p_Temporary, bool& p_Found);

    bool m_OfflineIncome = false;
    // Set by a payout for time away, cleared by its doubling: one doubling per payout.
    bool t_OfflineDoubleDue = false;
    std::array<int, 6> t_ProductionEarn{};
};
