// A few PostgreSQL connections shared by the server's threads, reconnected after an outage.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "server/outage_log.h"
#include "server/pg_connection.h"
#include "server/server_store.h"

namespace server {

class PgPool {
  public:
    // Opens no connection yet; each is made when a request first needs it. `log` is told when
    // the database stops answering and when it answers again; null for no one.
    PgPool(std::string conninfo, std::vector<PgStatement> statements, int size,
           std::function<void(std::string_view)> log = nullptr);

    // Runs `work` on a connection of the pool, waiting while all are busy. A connection found
    // broken (the database restarted since it was last used) is replaced and the work tried once
    // more on a fresh one; when the database cannot be reached, StoreUnavailable.
    template <class F>
    auto with_connection(F&& work) {
        try {
            const Answered answered(outage_);
            return run_retrying(work);
        } catch (const StoreUnavailable& failure) {
            outage_.refused(failure.what());
            throw;
        }
    }

    PoolUse use() const;

  private:
    // Tells the outage log that the database answered, unless the work is leaving by an
    // exception.
    class Answered {
      public:
        explicit Answered(OutageLog& log) : log_(log) {}
        ~Answered() {
            if (std::uncaught_exceptions() == exceptions_) {
                log_.answered();
            }
        }
        Answered(const Answered&) = delete;
        Answered& operator=(const Answered&) = delete;

      private:
        OutageLog& log_;
        int exceptions_ = std::uncaught_exceptions();
    };

    template <class F>
    auto run_retrying(F& work) {
        for (int attempt = 0;; ++attempt) {
            Lease lease(*this);
            try {
                return work(lease.connection());
            } catch (const StoreUnavailable&) {
                const bool was_fresh = lease.fresh();
                lease.discard();
                if (was_fresh || attempt > 0) {
                    throw;
                }
            }
        }
    }

    class Lease {
      public:
        explicit Lease(PgPool& pool);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PgConnection& connection() { return *connection_; }
        // Made for this lease rather than taken idle from the pool.
        bool fresh() const { return fresh_; }
        // The connection is closed instead of given back.
        void discard() { connection_.reset(); }

      private:
        PgPool& pool_;
        std::unique_ptr<PgConnection> connection_;
        bool fresh_ = false;
    };

    std::unique_ptr<PgConnection> connect();

    const std::string conninfo_;
    const std::vector<PgStatement> statements_;
    const int size_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    int in_use_ = 0;
    // After a failed attempt to connect, requests are refused at once for a moment instead of
    // each waiting on a database that is not there.
    std::chrono::steady_clock::time_point refuse_until_{};
    std::string last_failure_;
    OutageLog outage_;
};

}  // namespace server
