// Running the server: its limits set from the command line, and the client's address behind a
// trusted reverse proxy.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "server/address_range.h"
#include "server/command_line.h"
#include "server/forwarded_for.h"
#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

std::variant<server::ServerCommand, std::string> parse(std::vector<const char*> extra) {
    std::vector<const char*> argv = {"shopstreet-server", "--listen", "127.0.0.1:0", "--db",
                                     "x.sqlite3"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return server::parse_command_line(static_cast<int>(argv.size()), argv.data());
}

TEST(ServerCommandLine, SetsEachLimitAndRefusesWhatIsNoLimit) {
    const auto defaults = parse({});
    ASSERT_TRUE(std::holds_alternative<server::ServerCommand>(defaults));
    const auto& before = std::get<server::ServerCommand>(defaults).options;
    EXPECT_EQ(before.connections_per_address, 64);
    EXPECT_EQ(before.logins_per_minute, 20);
    EXPECT_EQ(before.writes_per_minute, 60);
    EXPECT_EQ(before.reads_per_minute, 120);

    const auto parsed = parse({"--connections-per-address", "7", "--logins-per-minute", "0",
                               "--writes-per-minute", "1000000", "--reads-per-minute", "3"});
    ASSERT_TRUE(std::holds_alternative<server::ServerCommand>(parsed))
        << std::get<std::string>(parsed);
    const auto& options = std::get<server::ServerCommand>(parsed).options;
    EXPECT_EQ(options.connections_per_address, 7);
    EXPECT_EQ(options.logins_per_minute, 0);
    EXPECT_EQ(options.writes_per_minute, 1'000'000);
    EXPECT_EQ(options.reads_per_minute, 3);

    for (const char* bad : {"-1", "1000001", "ten", "", "5x", "2.5"}) {
        const auto refused = parse({"--logins-per-minute", bad});
        ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << bad;
        EXPECT_EQ(std::get<std::string>(refused),
                  std::string("--logins-per-minute must be a whole number from 0 (no limit) to "
                              "1000000, got ") +
                      bad);
    }
    EXPECT_EQ(std::get<std::string>(parse({"--reads-per-minute"})),
              "--reads-per-minute needs a value");
}

TEST(ServerCommandLine, TakesEveryTrustedProxyAndRefusesWhatIsNoBlock) {
    const auto parsed = parse({"--trusted-proxy", "10.0.0.0/8", "--trusted-proxy", "::1"});
    ASSERT_TRUE(std::holds_alternative<server::ServerCommand>(parsed))
        << std::get<std::string>(parsed);
    const auto& proxies = std::get<server::ServerCommand>(parsed).options.trusted_proxies;
    ASSERT_EQ(proxies.size(), 2u);
    EXPECT_TRUE(proxies[0].contains("10.200.3.4"));
    EXPECT_TRUE(proxies[1].contains("::1"));
    for (const char* bad :
         {"10.0.0.0/33", "10.0.0/8", "proxy.example", "::/129", "10.0.0.0/", "10.0.0.0/-1"}) {
        const auto refused = parse({"--trusted-proxy", bad});
        ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << bad;
        EXPECT_NE(std::get<std::string>(refused).find("--trusted-proxy must be"),
                  std::string::npos);
    }
}

TEST(AddressRange, HoldsTheAddressesOfItsBlockOnly) {
    const struct {
        const char* block;
        const char* address;
        bool inside;
    } cases[] = {
        {"10.0.0.0/8", "10.255.0.1", true},        {"10.0.0.0/8", "11.0.0.1", false},
        {"192.168.1.0/25", "192.168.1.127", true}, {"192.168.1.0/25", "192.168.1.128", false},
        {"127.0.0.1", "127.0.0.1", true},          {"127.0.0.1", "127.0.0.2", false},
        {"0.0.0.0/0", "203.0.113.9", true},        {"0.0.0.0/0", "::1", false},
        {"10.0.0.0/8", "::ffff:10.1.2.3", true},   {"2001:db8::/32", "2001:db8:ffff::1", true},
        {"2001:db8::/32", "2001:db9::1", false},   {"::1/128", "::1", true},
        {"10.0.0.0/8", "not an address", false},
    };
    for (const auto& c : cases) {
        const auto range = server::AddressRange::parse(c.block);
        ASSERT_TRUE(range) << c.block;
        EXPECT_EQ(range->contains(c.address), c.inside) << c.block << " " << c.address;
    }
}

TEST(ForwardedFor, IsBelievedOnlyFromATrustedPeerAndOnlyUpToTheFirstUntrustedHop) {
    const std::vector<server::AddressRange> trusted = {*server::AddressRange::parse("10.0.0.0/8")};
    const struct {
        const char* peer;
        std::vector<std::string_view> forwarded;
        const char* client;
    } cases[] = {
        // Anyone may write the field: from an untrusted peer it is ignored.
        {"203.0.113.7", {"198.51.100.1"}, "203.0.113.7"},
        {"10.0.0.5", {}, "10.0.0.5"},
        {"10.0.0.5", {"198.51.100.1"}, "198.51.100.1"},
        // What the client wrote itself stands left of what the proxy appended.
        {"10.0.0.5", {"1.2.3.4, 198.51.100.1"}, "198.51.100.1"},
        // A chain of trusted proxies is walked through.
        {"10.0.0.5", {"198.51.100.1, 10.9.9.9"}, "198.51.100.1"},
        {"10.0.0.5", {"198.51.100.1", "10.9.9.9"}, "198.51.100.1"},
        // Ports and brackets as proxies write them.
        {"10.0.0.5", {"198.51.100.1:4242"}, "198.51.100.1"},
        {"10.0.0.5", {"[2001:db8::7]:443"}, "2001:db8::7"},
        {"10.0.0.5", {"2001:db8::7"}, "2001:db8::7"},
        // Junk stops the walk at the last hop that was an address.
        {"10.0.0.5", {"garbage"}, "10.0.0.5"},
        {"10.0.0.5", {"198.51.100.1, unknown, 10.1.1.1"}, "10.1.1.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::client_address(c.peer, c.forwarded, trusted), c.client) << c.peer;
    }
}

class ProxyTest : public ServerTest {
  protected:
    // Two logins a minute from one address, through a proxy at `proxy`.
    void serve_behind(const char* proxy) {
        options_.logins_per_minute = 2;
        options_.trusted_proxies = {*server::AddressRange::parse(proxy)};
        start();
    }

    int login_from(const std::string& forwarded, int n) {
        const std::string body = json{
            {"title_id", "shopstreet"},
            {"custom_id", "device-proxy-" + std::to_string(n) + "-xx"},
            {"create_account", true}}.dump();
        return exchange(port(), "POST", "/api/v1/login",
                        {{"Content-Type", "application/json"}, {"X-Forwarded-For", forwarded}},
                        body)
            .status;
    }
};

TEST_F(ProxyTest, BehindATrustedProxyEachClientHasItsOwnLimit) {
    serve_behind("127.0.0.0/8");
    EXPECT_EQ(login_from("198.51.100.1", 1), 200);
    EXPECT_EQ(login_from("198.51.100.1", 2), 200);
    EXPECT_EQ(login_from("198.51.100.1", 3), 429);
    // Another player behind the same proxy is not locked out with the first.
    EXPECT_EQ(login_from("198.51.100.2", 4), 200);
    // A client that writes an address of its own into the field is still counted as itself.
    EXPECT_EQ(login_from("198.51.100.9, 198.51.100.1", 5), 429);
}

TEST_F(ProxyTest, FromAnUntrustedPeerTheFieldChangesNothing) {
    serve_behind("10.0.0.0/8");
    EXPECT_EQ(login_from("198.51.100.1", 1), 200);
    EXPECT_EQ(login_from("198.51.100.2", 2), 200);
    EXPECT_EQ(login_from("198.51.100.3", 3), 429);
}

TEST_F(ProxyTest, ATrustedProxyMayHoldMoreConnectionsThanOneAddress) {
    options_.connections_per_address = 2;
    serve_behind("127.0.0.0/8");
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 4; ++i) {
        open.push_back(std::make_unique<RawConnection>(port()));
        open.back()->send("GET /TimeData/GetTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(statuses(open.back()->read_answers(1)), std::vector<int>{200}) << i;
    }
}

}  // namespace
}  // namespace server_test
