// Keeps the account's town on the server in step with the saved game on this computer.
#include "app/cloud_sync.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "app/save_entries.h"
#include "app/save_json.h"
#include "online/saved_town.h"
#include "services/net/curl_http.h"
#include "services/net/http_backend.h"
#include "services/prefs_backups.h"

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// Compares the saved game with the account's copy by version and digest, then uploads it or
// replaces it. update() drives this from the frame loop: a first look() settles which town wins,
// and after that a changed town goes up at intervals. in_flight_ lets update() and
// use_transfer_code() start nothing while another call is unanswered, and state_ records what was
// last in step, on disk as well. A transfer code links this computer, signs in again and installs
// the account's town without comparing ages. The destructor makes a last upload through a separate
// client.
constexpr const char* kStateFile = "cloud-save.json";
// The state file is a line of JSON; anything larger is not one.
constexpr std::uintmax_t kMaxStateBytes = 4096;
// The server keeps no larger save, and the client's answers are capped above it.
constexpr std::size_t kMaxSaveBytes = 256 * 1024;
constexpr const char* kOffline = "Moving a town needs the game's server, and the game is offline.";
// How long the game's end waits for its last upload.
constexpr auto kFinalUploadWait = std::chrono::seconds(5);

std::string state_path(const std::string& data_dir) {
    return (fs::path(data_dir) / kStateFile).string();
}

// The sentence that tells the player where a replaced town went and how to bring it back.
std::string kept_sentence(const std::string& data_dir, const std::string& backup) {
    return "The town this computer had is kept as a backup: to bring it back, quit the game and "
           "run shopstreet --data-dir '" +
           data_dir + "' --restore-backup '" + backup + "'.";
}

// What the player reads when a call for a code failed.
std::string failure_sentence(const BackendError& error) {
    // Only the two kinds the player can act on pass the server's text through, as a sentence:
    // "wrong code" becomes "Wrong code." An empty message falls through to the general sentence at
    // the end.
    switch (error.kind) {
        case BackendErrorKind::WrongCode:
        case BackendErrorKind::TooManyRequests:
            // The server's own sentence says what to do next.
            if (!error.message.empty()) {
                std::string sentence = error.message + ".";
                // toupper() is undefined for negative values, which a plain char may hold, hence
                // the cast to unsigned char first.
                sentence[0] =
                    static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
                return sentence;
            }
            break;
        case BackendErrorKind::Network:
            return "The game's server cannot be reached; try again when you are online.";
        case BackendErrorKind::NotAuthenticated:
            return "You are not signed in yet; try again in a moment.";
        default:
            break;
    }
    return "The server could not do that just now; try again later.";
}

}  // namespace

// Each byte is mixed in before the multiplication, and the product wraps modulo 2^64 by design.
// The result is stored in the state file and compared on later runs, so any change to the
// algorithm makes an unchanged town look changed.
uint64_t save_digest(const std::string& save) {
    uint64_t digest = 14695981039346656037ull;
    for (const char c : save) {
        // Without the cast, a byte such as 0xC3 could be sign-extended and flip the upper 56 bits
        // too, giving digests that depend on whether the platform's char is signed.
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211ull;
    }
    return digest;
}

// A missing file is the normal first run and gives the default state silently. An oversized,
// unreadable or malformed file also gives the default state, but is logged.
CloudSyncState read_cloud_sync_state(const std::string& data_dir, engine::Log& log) {
    const std::string path = state_path(data_dir);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        return {};
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    std::string text;
    if (!ec && size <= kMaxStateBytes) {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // With exceptions turned off, bad input, including the empty text left by a failed or
    // oversized read, yields a discarded value. That is not an object, so each number() below
    // finds nothing.
    const json state = json::parse(text, nullptr, false);
    const auto number = [&state](const char* name) -> std::optional<uint64_t> {
        if (!state.is_object() || !state.contains(name) || !state[name].is_number_unsigned()) {
            return std::nullopt;
        }
        return state[name].get<uint64_t>();
    };
    const auto version = number("version");
    const auto digest = number("digest");
    const auto seen = number("seen");
    const auto changed_at = number("changed_at");
    // Version and time are signed in the state but read as unsigned, so values above the int64_t
    // maximum are refused rather than turned negative by the cast. The digests use the full 64
    // bits and need no such limit.
    constexpr auto kLargest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (version && digest && seen && changed_at && *version <= kLargest &&
        *changed_at <= kLargest) {
        return {static_cast<int64_t>(*version), *digest, *seen, static_cast<int64_t>(*changed_at)};
    }
    log.error(path +
              ": not a record of the town on the server; the next look at the server compares "
              "the towns afresh");
    return {};
}

// Writes a temporary file beside the real one and renames it over the old, so a failed write
// leaves the previous state in place. The inner scope closes the stream before the rename.
bool write_cloud_sync_state(const std::string& data_dir, const CloudSyncState& state) {
    const std::string path = state_path(data_dir);
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << json{{"version", state.version},
                    {"digest", state.digest},
                    {"seen", state.seen},
                    {"changed_at", state.changed_at}}
                   .dump()
            << "\n";
        // The flush brings out errors still held back by buffering, such as a full disk; a failed
        // open shows up here too.
        if (!out.flush()) {
            return false;
        }
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// state_ is read through the member data_dir_ because the parameter has already been moved from.
// This relies on data_dir_ being declared before state_ in the class.
CloudSync::CloudSync(engine::Engine& engine, Backend* backend, SqlitePrefs& prefs,
                     std::string data_dir, std::string title_id)
    : engine_(engine),
      backend_(backend),
      prefs_(prefs),
      data_dir_(std::move(data_dir)),
      title_id_(std::move(title_id)),
      state_(read_cloud_sync_state(data_dir_, engine.log())) {
    // Changed since the last look (an import, a restored backup): as of the store's last write.
    if (const auto save = current_save(); save && save_digest(*save) != state_.seen) {
        state_.seen = save_digest(*save);
        state_.changed_at = store_changed_at();
        keep_state();
    }
    engine_.services().cloud_town = this;
}

// The service pointer is withdrawn first, so nobody can reach this object through the engine while
// the last upload waits. Exceptions are caught because one leaving a destructor would end the
// program.
CloudSync::~CloudSync() {
    engine_.services().cloud_town = nullptr;
    try {
        final_upload();
    } catch (const std::exception& e) {
        engine_.log().error(std::string("cloud save: the last upload failed: ") + e.what());
    }
}

std::optional<std::string> CloudSync::current_save() const {
    std::vector<SaveEntry> entries;
    std::vector<SqlitePrefs::StoredKey> skipped;
    std::string error;
    std::string text;
    if (!read_save_entries(prefs_, entries, skipped, error) ||
        !save_to_json(entries, text, error)) {
        engine_.log().fault("cloud save", "the saved game cannot be read for the server: " + error);
        return std::nullopt;
    }
    return text;
}

// Moves changed_at only when the digest differs from the last one seen. If a town is first seen
// changed at 160 and looks the same at 220, the time stays 160. It is the moment the change was
// noticed, which during play can trail the change by an upload interval.
void CloudSync::note_changes(const std::string& save) {
    const uint64_t digest = save_digest(save);
    if (digest != state_.seen) {
        state_.seen = digest;
        state_.changed_at = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        keep_state();
    }
}

// Takes the later of the write times of the database and its write-ahead log, since SQLite may put
// recent changes in the log alone. When neither can be read the result is 0, which loses to any
// later save time in looked().
int64_t CloudSync::store_changed_at() const {
    std::optional<fs::file_time_type> newest;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const auto written = fs::last_write_time(prefs_.path() + suffix, ec);
        if (!ec && (!newest || written > *newest)) {
            newest = written;
        }
    }
    if (!newest) {
        return 0;
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::file_clock::to_sys(*newest).time_since_epoch())
        .count();
}

void CloudSync::keep_state() {
    if (!write_cloud_sync_state(data_dir_, state_)) {
        engine_.log().error(state_path(data_dir_) +
                            ": cannot be written; the next start compares "
                            "the towns afresh");
    }
}

// True from the login until the first look is answered, whether that answer is a town or an error.
// Offline or signed out it is false, so a caller waiting on it is not held up by a missing server.
bool CloudSync::busy() const {
    return backend_ && backend_->logged_in() && !looked_;
}

std::string CloudSync::take_notice() {
    // Leaves the notice empty, so each one is handed out once.
    return std::exchange(notice_, {});
}

void CloudSync::update(float unscaled_seconds, bool town_loaded) {
    since_upload_ += unscaled_seconds;
    if (!backend_ || in_flight_ || !backend_->logged_in()) {
        return;
    }
    // A look may replace the whole saved game through install(), so it waits until no town is
    // loaded. Uploads pause meanwhile, because the account's version is not settled yet.
    if (!looked_ || look_again_) {
        if (!town_loaded) {
            look();
        }
        return;
    }
    if (since_upload_ < kUploadSeconds) {
        return;
    }
    // Reset before the save is read, so a save that cannot be read is tried again after the next
    // interval and not on every frame.
    since_upload_ = 0;
    const auto save = current_save();
    if (!save) {
        return;
    }
    note_changes(*save);
    if (save_digest(*save) != state_.digest) {
        upload(*save, state_.version);
    }
}

void CloudSync::look() {
    in_flight_ = true;
    // The weak pointer expires with this object, and the callback tests it before touching any
    // member. A late answer would otherwise write through a dangling this pointer.
    backend_->download_save([this, alive = std::weak_ptr<const bool>(alive_)](
                                const BackendResult<std::optional<CloudSaveCopy>>& result) {
        if (alive.expired()) {
            return;
        }
        // Cleared before looked() runs, because looked() may start an upload that sets the flag
        // again.
        in_flight_ = false;
        // A failed look counts as well, which ends busy() and lets the game go on. If the account
        // did move on, the next upload is not stored and sets look_again_.
        looked_ = true;
        look_again_ = false;
        since_upload_ = 0;
        if (!result.ok()) {
            // Uploads still name the version they were made on, so nothing is lost meanwhile.
            engine_.log().debug("cloud save: the account's town cannot be read: " +
                                result.error->report);
            return;
        }
        looked(result.value);
    });
}

// Decides between the two towns. With version 7 on both sides, only a change made here is
// uploaded, on base 7. With 7 here and 9 on the server, an unchanged town is replaced by version
// 9, and a changed one goes by the later time.
void CloudSync::looked(const std::optional<CloudSaveCopy>& copy) {
    const auto save = current_save();
    if (!save) {
        return;
    }
    const bool here = holds_saved_town(prefs_);
    // The digest counts only when there is a town here; a store without one is never treated as
    // played.
    const bool changed_here = here && save_digest(*save) != state_.digest;
    if (!copy || copy->version == state_.version) {
        // An account without a copy gets the town here even if its digest matches the state, with
        // base version 0 standing for no earlier version.
        if (changed_here || (!copy && here)) {
            upload(*save, copy ? copy->version : 0);
        }
        return;
    }
    // The account's town moved on since this computer was last in step with it.
    note_changes(*save);
    // If the server's copy was saved at 1000, a change noted here at 1200 wins and one noted at
    // 900 loses. A tie goes to the server's town.
    if (changed_here && state_.changed_at > copy->saved_at) {
        notice_ =
            "This town was also played on another computer, and here it was played later, so "
            "this one is now your account's town. The other computer keeps its own as a backup "
            "when it next starts.";
        // The base is the version just read and not the older one in the state, since this upload
        // is meant to replace that copy.
        upload(*save, copy->version);
        return;
    }
    std::string error;
    const auto kept = install(*copy, error);
    if (!kept) {
        notice_ = "Your town from the server could not be put in place here: " + error +
                  ". The town on this computer was left as it was.";
        return;
    }
    // Without changes here, what was replaced was an older copy of the account's town or no town
    // at all, so the player is told nothing.
    if (changed_here) {
        notice_ =
            "This town was also played on another computer, and there it was played later, so "
            "that one is the town here now. " +
            *kept;
    }
}

// Sends a save as the successor of base_version. The state changes only once the server reports it
// stored; after a failure the digests still differ, so update() tries again at its next interval.
void CloudSync::upload(std::string save, int64_t base_version) {
    if (save.size() > kMaxSaveBytes) {
        engine_.log().fault("cloud save",
                            "the saved game is over 256 KB and stays on this computer");
        return;
    }
    in_flight_ = true;
    // Taken before the save is moved away, and kept for the answer: the town may change while the
    // call runs, and recording the digest of what was sent lets the next interval notice that.
    const uint64_t digest = save_digest(save);
    backend_->upload_save(
        std::move(save), base_version,
        [this, digest,
         alive = std::weak_ptr<const bool>(alive_)](const BackendResult<CloudSaveUpload>& result) {
            if (alive.expired()) {
                return;
            }
            in_flight_ = false;
            if (!result.ok()) {
                // Tried again at the next upload's time.
                engine_.log().debug("cloud save: the upload failed: " + result.error->report);
                return;
            }
            // The call went through but the server kept another version. The recorded version
            // stays as it was until a new look compares the towns.
            if (!result.value.stored) {
                look_again_ = true;
                return;
            }
            state_.version = result.value.version;
            state_.digest = digest;
            keep_state();
        });
}

// The order protects the town here: the copy is parsed first, then the old town is backed up, and
// only then is the store written. A copy that cannot be parsed or a backup that fails ends the
// method before anything is overwritten.
std::optional<std::string> CloudSync::install(const CloudSaveCopy& copy, std::string& error) {
    const auto entries = save_from_json(copy.save, error);
    if (!entries) {
        return std::nullopt;
    }
    std::string sentence;
    if (holds_saved_town(prefs_)) {
        const auto backup = add_backup(
            data_dir_,
            [this](const std::string& dest, std::string& write_error) {
                return prefs_.backup_to(dest, write_error);
            },
            error);
        if (!backup) {
            error = "the town here could not be backed up first (" + error + ")";
            return std::nullopt;
        }
        sentence = kept_sentence(data_dir_, *backup);
    }
    if (!write_save_entries(prefs_, *entries, true)) {
        error = "the saved game could not be written";
        return std::nullopt;
    }
    // The digest comes from reading the store back, not from copy.save, because later comparisons
    // hash what current_save() produces and the server's text may be laid out differently.
    const auto save = current_save();
    const uint64_t digest = save ? save_digest(*save) : 0;
    // Digest and seen are equal, so the new town counts as unchanged. Its time is the server's
    // save time; using the present would make it look played here just now.
    state_ = {copy.version, digest, digest, copy.saved_at};
    keep_state();
    engine_.log().debug("cloud save: version " + std::to_string(copy.version) +
                        " of the account's town put in place");
    return sentence;
}

void CloudSync::ask_transfer_code(Done done) {
    if (!backend_) {
        done({false, kOffline});
        return;
    }
    // The callback uses nothing of this object, so unlike the others it needs no check that the
    // object still exists.
    backend_->get_transfer_code([done =
                                     std::move(done)](const BackendResult<TransferCode>& result) {
        if (!result.ok()) {
            done({false, failure_sentence(*result.error)});
            return;
        }
        // "2027-01-03T09:30:00Z": the hour and minute are what the player needs.
        const std::string& expires = result.value.expires_at;
        // Position 11 is the first character after the T, so the example gives "09:30". A text
        // shorter than 16 characters cannot hold the minutes, and the sentence is then left out.
        const std::string until =
            expires.size() >= 16 ? " It works once, until " + expires.substr(11, 5) + " UTC." : "";
        done({true,
              "On the other computer, choose \"I have a code\" in the menu and type this code." +
                  until,
              result.value.code});
    });
}

void CloudSync::use_transfer_code(std::string code, Done done) {
    if (!backend_) {
        done({false, kOffline});
        return;
    }
    if (in_flight_) {
        done({false, "Your town is on its way to or from the server; try again in a moment."});
        return;
    }
    // Stays set through linking, signing in and the download, so update() cannot upload the old
    // town to the newly linked account in between. Each failure on the way has to clear it, or
    // syncing would stop.
    in_flight_ = true;
    const std::string device = engine_.application().device_unique_identifier;
    backend_->link_with_transfer_code(
        device, std::move(code),
        [this, device, done,
         alive = std::weak_ptr<const bool>(alive_)](const BackendResult<BackendDone>& linked) {
            if (alive.expired()) {
                return;
            }
            if (!linked.ok()) {
                in_flight_ = false;
                done({false, failure_sentence(*linked.error)});
                return;
            }
            // The session held is the one this computer had before: the next opens the account.
            backend_->login_with_custom_id(
                device, true, [this, done, alive](const BackendResult<BackendLogin>& login) {
                    if (alive.expired()) {
                        return;
                    }
                    if (!login.ok()) {
                        in_flight_ = false;
                        done({false, "This computer is linked, but signing in failed. " +
                                         failure_sentence(*login.error)});
                        return;
                    }
                    // in_flight_ is still set here; bring_account_town() clears it when the
                    // download is answered.
                    bring_account_town(done);
                });
        });
}

void CloudSync::bring_account_town(const Done& done) {
    backend_->download_save([this, done, alive = std::weak_ptr<const bool>(alive_)](
                                const BackendResult<std::optional<CloudSaveCopy>>& got) {
        if (alive.expired()) {
            return;
        }
        in_flight_ = false;
        looked_ = true;
        // After a failed download the link still stands, so update() is told to look again and
        // fetch the town once none is loaded.
        look_again_ = !got.ok();
        if (!got.ok()) {
            linked(done,
                   "This computer is linked to your account; your town comes as soon as "
                   "the server answers.");
            return;
        }
        if (!got.value) {
            // The old version and digest belonged to the account used before. Zeroing them makes
            // the next interval's upload offer the town here as the first version.
            state_.version = 0;
            state_.digest = 0;
            keep_state();
            linked(done,
                   "This computer is linked to your account. The account keeps no town "
                   "yet, so the town here becomes its town.");
            return;
        }
        std::string error;
        const auto kept = install(*got.value, error);
        if (!kept) {
            done({false, "Your town could not be put in place here: " + error + "."});
            return;
        }
        linked(done, "Your town is here." + (kept->empty() ? "" : " " + *kept));
    });
}

// The menu starts again on the account once linked: the sentence waits there for it too.
void CloudSync::linked(const Done& done, std::string sentence) {
    // Copied before the sentence is moved into the result below.
    notice_ = sentence;
    done({true, std::move(sentence)});
}

void CloudSync::final_upload() {
    const auto save = current_save();
    if (!save) {
        return;
    }
    // Played offline too: the next look knows when.
    note_changes(*save);
    // Besides being offline or unchanged, a pending second look stops the upload: the account is
    // known to have moved on, and the next start has to compare the towns first.
    if (!backend_ || look_again_ || !backend_->logged_in() ||
        engine_.application().server_url.empty() || save_digest(*save) == state_.digest ||
        save->size() > kMaxSaveBytes) {
        return;
    }
    // The engine's queue is served no more: a client of its own, answered on a queue of its own.
    engine::MainThreadQueue answers;
    net::CurlHttp http(answers);
    net::HttpBackend backend(http, answers, engine_.application().server_url);
    backend.set_title_id(title_id_);
    bool done = false;
    const uint64_t digest = save_digest(*save);
    // The upload is started from the login's answer, because this separate client has no session
    // until then. Both callbacks refer to local variables and are served by the loop below.
    backend.login_with_custom_id(engine_.application().device_unique_identifier, false,
                                 [&](const BackendResult<BackendLogin>& login) {
                                     if (!login.ok()) {
                                         done = true;
                                         return;
                                     }
                                     backend.upload_save(
                                         *save, state_.version,
                                         [&](const BackendResult<CloudSaveUpload>& result) {
                                             if (result.ok() && result.value.stored) {
                                                 state_.version = result.value.version;
                                                 state_.digest = digest;
                                                 keep_state();
                                             }
                                             done = true;
                                         });
                                 });
    // One deadline covers login and upload together. The steady clock keeps a change of the system
    // time from stretching or cutting the wait.
    const auto deadline = std::chrono::steady_clock::now() + kFinalUploadWait;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        // Answers are handed out on this thread, so done needs no lock. Without this call neither
        // callback would run and the loop would last its full five seconds.
        answers.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
