// No message shows the password of a server's address, however the address is malformed: the
// address refused by libpq, a server not reached, and the server's own words, each through the
// one scrubber. No server is needed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/pg.h"

using dipsheet::server::detail::Connection;
using dipsheet::server::detail::scrubbed;
using dipsheet::store::StoreError;

namespace {

// Whether `message` holds any of the pieces of a password.
void expectNone(const std::string& message, const std::vector<std::string>& pieces,
                const std::string& address) {
    for (const std::string& piece : pieces)
        EXPECT_EQ(message.find(piece), std::string::npos)
            << "'" << piece << "' shown for " << address << ": " << message;
}

}  // namespace

TEST(ServerAddress, NoPasswordShownWhateverTheAddress) {
    const std::string socket = "host=/nonexistent";
    const struct {
        std::string address;
        std::vector<std::string> pieces;  // none may be shown
        std::string words;                // what the message says all the same
    } cases[] = {
        {"postgresql://dip:TOPSECRET%zz@/dip?" + socket, {"TOPSECRET"}, "cannot be read"},
        {"postgresql://dip:TOPSECRET%00@/dip?" + socket, {"TOPSECRET"}, "cannot be read"},
        {"postgresql://dip:TOP%20SECRET@/dip?" + socket, {"TOP", "SECRET"}, "cannot be reached"},
        {"postgresql://dip:TOP/SECRET@/dip?" + socket, {"TOP", "SECRET"}, "database server"},
        {"postgresql://dip:TOP@SECRET@/dip?" + socket, {"TOP", "SECRET"}, "database server"},
        {"postgresql://dip:TOP\"SE\"CRET@/dip?" + socket, {"TOP", "SE", "CRET"}, "database server"},
        {"postgresql://dip:TOPSECRET@[::1/dip", {"TOPSECRET"}, "cannot be read"},
        {"postgresql:///dip?" + socket + "&password=TOPSECRET%zz", {"TOPSECRET"}, "cannot be read"},
        {"postgresql:///dip?" + socket + "&password=TOP SECRET", {"TOP", "SECRET"}, "database"},
        {"postgresql:///dip?" + socket + "&password=TOPSECRET=x", {"TOPSECRET"}, "cannot be read"},
        {socket + " dbname=dip password=TOP SECRET", {"TOP", "SECRET"}, "cannot be read"},
        {socket + " dbname=dip password = 'TOP SECRET", {"TOP", "SECRET"}, "cannot be read"},
        {socket + " password='TOP \\' SECRET' dbname", {"TOP", "SECRET"}, "cannot be read"},
        {socket + " Password=TOPSECRET", {"TOPSECRET"}, "cannot be read"},
        {"dbname=postgresql://dip:TOPSECRET%zz@/dip " + socket, {"TOPSECRET"}, "database server"},
    };
    for (const auto& c : cases) {
        try {
            Connection connection(c.address);
            ADD_FAILURE() << "connected: " << c.address;
        } catch (const StoreError& error) {
            expectNone(error.what(), c.pieces, c.address);
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos)
                << c.address << ": " << error.what();
        }
    }
}

// The server's words, and the desk's own naming the user, the database and the host libpq read
// from the address, keep what is no part of the password.
TEST(ServerAddress, ServerWordsScrubbedAndTheRestKept) {
    const struct {
        std::string address;
        std::string message;
        std::string kept;
    } cases[] = {
        {"postgresql://dip:TOP/SECRET@tanks/db", "The database server dip (port TOP) failed",
         "The database server dip (port (hidden)) failed"},
        {"postgresql://dip:pw/SECRET@tanks/db",
         "The database server tanks has no database \"SECRET@tanks/db\": no such database",
         "The database server tanks has no database (hidden): no such database"},
        {"postgresql://clerk:s3cret@tanks/office?sslmode=require",
         "password authentication failed for user \"clerk\" on \"tanks\", the address "
         "postgresql://clerk:s3cret@tanks/office?sslmode=require",
         "password authentication failed for user \"clerk\" on \"tanks\", the address (the "
         "address)"},
        {"host=tanks password=s3cret%41", "invalid option \"s3cret%41\", \"s3cretA\", x s3cretA.",
         "invalid option (hidden), (hidden), x (hidden)."},
        {"", "nothing to hide", "nothing to hide"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrubbed(c.message, c.address), c.kept) << c.address;
}
