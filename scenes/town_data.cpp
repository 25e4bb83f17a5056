// Loads the town's tuning data from the data folder, stopping at the first bad value.
#include "scenes/town_data.h"

#include "scenes/data_files.h"
#include "scenes/data_reader.h"

// Reads six JSON files in turn into a local TownData and hands it to the caller once all have
// passed, so a DataError partway leaves `data` as it was. The order matters: buildings are read
// against the shoppers, power-ups against buildings and economy, and perks against buildings.
bool load_town_data(const std::string& data_dir, TownData& data, std::string& error) {
    // Joins the real folder to the file name: with data_dir "/opt/town", "shoppers.json" opens
    // "/opt/town/shoppers.json", while the reader keeps its fixed "data/shoppers.json" name.
    auto open = [&data_dir](const char* file, const DataReader& reader) {
        return reader.parse(data_dir + "/" + file);
    };
    try {
        TownData loaded;
        const DataReader shoppers("data/shoppers.json");
        loaded.people =
            shoppers.read([&] { return read_shoppers(shoppers, open("shoppers.json", shoppers)); });
        const DataReader buildings("data/buildings.json");
        loaded.buildings = buildings.read([&] {
            return read_buildings(buildings, open("buildings.json", buildings), loaded.people);
        });
        const DataReader economy("data/economy.json");
        loaded.economy =
            economy.read([&] { return read_economy(economy, open("economy.json", economy)); });
        const DataReader powerups("data/powerups.json");
        loaded.powerups = powerups.read([&] {
            return read_powerups(powerups, open("powerups.json", powerups), loaded.buildings,
                                 loaded.economy);
        });
        const DataReader missions("data/missions.json");
        loaded.missions =
            missions.read([&] { return read_missions(missions, open("missions.json", missions)); });
        const DataReader perks("data/perks.json");
        loaded.street = perks.read(
            [&] { return read_perks(perks, open("perks.json", perks), loaded.buildings); });
        data = std::move(loaded);
        return true;
    } catch (const DataError& e) {
        // Other exception types pass through to the caller; `error` is written on this path alone.
        error = e.what();
        return false;
    }
}
