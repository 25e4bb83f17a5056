// The PostgreSQL connection pool: lazy connections, a bounded number in use, a pause after a
// failed connect.
#include "server/pg_pool.h"

namespace server {

namespace {

// Counted from the moment an attempt fails, not from its start, so a slow failure still gets the
// whole pause.
constexpr auto kRetryPause = std::chrono::milliseconds(250);

}  // namespace

// A size below 1 counts as 1, since with no slots every lease would wait forever.
PgPool::PgPool(std::string conninfo, std::vector<PgStatement> statements, int size,
               std::function<void(std::string_view)> log)
    : conninfo_(std::move(conninfo)),
      statements_(std::move(statements)),
      size_(std::max(size, 1)),
      outage_(std::move(log)) {}

PoolUse PgPool::use() const {
    std::lock_guard lock(mutex_);
    return {in_use_, size_};
}

std::unique_ptr<PgConnection> PgPool::connect() {
    {
        // The mutex covers only this check; connecting goes on without it, so other threads can
        // still give leases back.
        std::lock_guard lock(mutex_);
        if (std::chrono::steady_clock::now() < refuse_until_) {
            throw StoreUnavailable(last_failure_);
        }
    }
    try {
        return std::make_unique<PgConnection>(conninfo_, statements_);
    } catch (const StoreUnavailable& failure) {
        std::lock_guard lock(mutex_);
        refuse_until_ = std::chrono::steady_clock::now() + kRetryPause;
        last_failure_ = failure.what();
        throw;
    }
}

PgPool::Lease::Lease(PgPool& pool) : pool_(pool) {
    {
        std::unique_lock lock(pool_.mutex_);
        // The slot is claimed before a connection is sought, so idle and connecting ones together
        // stay within size_.
        pool_.released_.wait(lock, [&] { return pool_.in_use_ < pool_.size_; });
        ++pool_.in_use_;
        if (!pool_.idle_.empty()) {
            connection_ = std::move(pool_.idle_.back());
            pool_.idle_.pop_back();
        }
    }
    // A broken idle connection is closed here, outside the lock, and its slot kept for the
    // replacement.
    if (connection_ && !connection_->usable()) {
        connection_.reset();
    }
    if (!connection_) {
        try {
            connection_ = pool_.connect();
        } catch (...) {
            // A constructor that throws gets no destructor call, so the slot must be given back
            // here.
            std::lock_guard lock(pool_.mutex_);
            --pool_.in_use_;
            pool_.released_.notify_one();
            throw;
        }
        fresh_ = true;
    }
}

PgPool::Lease::~Lease() {
    std::lock_guard lock(pool_.mutex_);
    if (connection_ && connection_->usable()) {
        pool_.idle_.push_back(std::move(connection_));
    }
    --pool_.in_use_;
    pool_.released_.notify_one();
}

}  // namespace server
