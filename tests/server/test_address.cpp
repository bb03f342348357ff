// No message shows the password of a server's address, however malformed: one scrubber.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/pg.h"

using dipsheet::server::detail::Connection;
using dipsheet::server::detail::scrubbed;

TEST(ServerAddress, NoPasswordShownWhateverTheAddress) {
    const std::string at = "@/dip?host=/nonexistent", host = "host=/nonexistent";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"postgresql://dip:TOPSECRET%zz" + at, {"TOPSECRET"}},
        {"postgresql://dip:TOP%20SECRET" + at, {"TOP", "SECRET"}},
        {"postgresql://dip:TOP/SECRET" + at, {"TOP", "SECRET"}},
        {"postgresql://dip:TOP@SECRET" + at, {"TOP", "SECRET"}},
        {"postgresql://dip:TOP\"SE\"CRET" + at, {"TOP", "SE", "CRET"}},
        {"postgresql:///dip?" + host + "&password=TOPSECRET%zz", {"TOPSECRET"}},
        {"postgresql:///dip?" + host + "&password=TOP SECRET", {"TOP", "SECRET"}},
        {"postgresql:///dip?" + host + "&password=TOPSECRET=x", {"TOPSECRET"}},
        {host + " dbname=dip password=TOP SECRET", {"TOP", "SECRET"}},
        {host + " dbname=dip password = 'TOP SECRET", {"TOP", "SECRET"}},
        {host + " password='TOP \\' SECRET' dbname", {"TOP", "SECRET"}},
        {"dbname=postgresql://dip:TOPSECRET%zz@/dip " + host, {"TOPSECRET"}},
    };
    for (const auto& [address, pieces] : cases) {
        try {
            Connection connection(address);
            ADD_FAILURE() << "connected: " << address;
        } catch (const dipsheet::store::StoreError& error) {
            const std::string said = error.what();
            EXPECT_NE(said.find("database server"), std::string::npos) << said;
            for (const std::string& piece : pieces)
                EXPECT_EQ(said.find(piece), std::string::npos) << address << ": " << said;
        }
    }
    // The server's words and the desk's own keep what is no part of the password.
    const std::string cut[][3] = {
        {"postgresql://dip:TOP/SECRET@tanks/db", "server dip (port TOP) failed",
         "server dip (port (hidden)) failed"},
        {"postgresql://dip:pw/SECRET@tanks/db", "no database \"SECRET@tanks/db\": none",
         "no database (hidden): none"},
        {"postgresql://u:pw@x/y", "user \"u\" at postgresql://u:pw@x/y",
         "user \"u\" at (the address)"},
        {"host=tanks password=s3cret%41", "option \"s3cret%41\", \"s3cretA\", x s3cretA.",
         "option (hidden), (hidden), x (hidden)."},
    };
    for (const auto& [address, message, kept] : cut)
        EXPECT_EQ(scrubbed(message, address), kept) << address;
}
