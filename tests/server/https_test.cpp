// The server over HTTPS with a certificate and key of its own, made for the test.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdio>
#include <string>

#include "tests/server/server_fixture.h"

namespace server_test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// A self-signed certificate for 127.0.0.1 and its key, written as PEM files.
void write_certificate(const std::string& cert_path, const std::string& key_path) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    // A failed ASSERT in this helper returns from the helper alone, so the caller wraps the call
    // in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // Both times are offsets in seconds from the system clock: valid from now and for one hour,
    // whatever time the server under test is told.
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The issuer is the subject itself and the signature below uses the same key, which lets this
    // one file act as the client's trust root too.
    X509_set_issuer_name(cert, name);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
    FILE* cert_file = std::fopen(cert_path.c_str(), "w");
    FILE* key_file = std::fopen(key_path.c_str(), "w");
    ASSERT_TRUE(cert_file && key_file);
    PEM_write_X509(cert_file, cert);
    // No cipher and no passphrase: the key is stored in plain PEM, so it can be loaded without a
    // prompt.
    PEM_write_PrivateKey(key_file, key, nullptr, nullptr, 0, nullptr, nullptr);
    // Closing flushes the buffered PEM text; both files must be complete before the server is
    // started on them.
    std::fclose(cert_file);
    std::fclose(key_file);
    X509_free(cert);
    EVP_PKEY_free(key);
}

// One GET over TLS, trusting the test's own certificate; status 0 when no answer came.
std::pair<int, std::string> https_get(int port, const std::string& cert_path,
                                      const std::string& target) {
    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    // This is the only root the client loads, so a finished handshake shows that the server
    // presented the certificate made here.
    tls.load_verify_file(cert_path);
    tls.set_verify_mode(asio::ssl::verify_peer);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    beast::error_code ec;
    beast::get_lowest_layer(stream).connect(
        {asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)}, ec);
    // The handshake reuses ec and would overwrite a failed connect, so it runs only after a good
    // one.
    if (!ec) {
        stream.handshake(asio::ssl::stream_base::client, ec);
    }
    if (ec) {
        return {0, ec.message()};
    }
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request, ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response, ec);
    if (ec) {
        return {0, ec.message()};
    }
    return {static_cast<int>(response.result_int()), response.body()};
}

TEST_F(ServerTest, HttpsServesWithTheGivenCertificate) {
    const std::string cert = dir_ + "/cert.pem";
    const std::string key = dir_ + "/key.pem";
    ASSERT_NO_FATAL_FAILURE(write_certificate(cert, key));
    options_.cert_file = cert;
    options_.key_file = key;
    // The paths must be in options_ before this call, as the server takes up its settings when
    // started.
    start();
    EXPECT_TRUE(server_->secure());

    const auto [status, body] = https_get(port(), cert, "/TimeData/GetTime.php");
    EXPECT_EQ(status, 200) << body;
    // 1714572207 is 14:03:27 UTC on its day, so both halves of the body name the same second. The
    // exact match relies on the test's clock, not the real time.
    EXPECT_EQ(body, "14:03:27:1714572207");
    EXPECT_EQ(https_get(port(), cert, "/nowhere").first, 404);

    // Plain HTTP on the TLS port gets no answer and leaves the server serving.
    RawConnection plain(port());
    plain.send("GET /TimeData/GetTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(statuses(plain.read()).empty());
    EXPECT_EQ(https_get(port(), cert, "/TimeData/GetTime.php").first, 200);

    // cert_file still names the good certificate, so the missing key alone has to stop the start,
    // and the error must name that file.
    options_.key_file = dir_ + "/missing-key.pem";
    try {
        start();
        FAIL() << "started without its key";
    } catch (const std::runtime_error& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("missing-key.pem"), std::string::npos)
            << refusal.what();
    }
}

}  // namespace
}  // namespace server_test
