// A desk's charts go through its data folder's file to the server: nothing lost while the
// server is away or cut mid-batch, nothing sent twice. Against a real server.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "charts_testing.h"
#include "server/desk.h"
#include "server/server_store.h"
#include "server_test.h"
#include "store/store.h"

namespace fs = std::filesystem;
using dipsheet::server::Desk;
using dipsheet::server::ServerReport;
using dipsheet::server::ServerStore;
using dipsheet::store::Database;
using dipsheet::store::JobDatabase;
using dipsheet::store::JobRecord;
using dipsheet::testing::Chart;
using dipsheet::testing::ramp;
using dipsheet::testing::setupOf;

namespace {

class DeskTest : public dipsheet::testing::ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        m_folder = fs::temp_directory_path() / ("dipsheet-desk-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // A fresh job file of the data folder `name`.
    JobDatabase file(const std::string& name) const {
        const std::string path = (m_folder / (name + ".mdb")).string();
        dipsheet::store::createDatabase(path);
        return JobDatabase(path);
    }
    static dipsheet::testing::PgServer& server() { return *dipsheet::testing::sharedServer(); }

    fs::path m_folder;
};

void sql(const JobDatabase& file, const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.path().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << statement;
    sqlite3_close(db);
}

JobRecord jobOf(const std::string& serial) {
    return {"Ann", "Riverside Fuel", "diesel", serial};
}

}  // namespace

// Charts made with the server stopped are kept and queued, the desk is told and goes on; once
// the server is back they go up once, however often the queue is sent, with the time they were
// made and their rows; a chart deleted while it waited never goes.
TEST_F(DeskTest, ChartsMadeWhileTheServerIsAwayGoUpOnce) {
    server().stop();
    Desk desk(file("front"), uri(), "front");
    ServerReport report = desk.storeChart(ramp(4, 1.0f), setupOf("48"), jobOf("A-1"));
    EXPECT_NE(report.notice.find("cannot be reached"), std::string::npos) << report.notice;
    EXPECT_NE(report.notice.find("1 chart wait"), std::string::npos) << report.notice;
    EXPECT_EQ(report.sent, 0u);
    desk.storeChart(ramp(5, 1.0f), setupOf("60"), jobOf("A-2"));
    report = desk.storeChart(ramp(6, 1.0f), setupOf("72"), jobOf("A-3"));
    EXPECT_EQ(report.waiting, 3u);
    EXPECT_NE(Desk(desk.file(), uri(), "front").send().notice, "");  // still away
    {
        Database local = desk.file().connect();
        EXPECT_EQ(local.readHistory().size(), 3u);  // the desk works on its file
        EXPECT_EQ(local.findJobRecord(), jobOf("A-3"));
        local.deleteHistoryEntry(local.readHistory("A-2").at(0).id);
    }

    server().start();
    report = desk.send();
    EXPECT_EQ(report.notice, "");
    EXPECT_EQ(report.sent, 2u);
    EXPECT_EQ(report.waiting, 0u);
    for (int again = 0; again < 2; ++again)
        EXPECT_EQ(desk.send().sent, 0u);
    EXPECT_EQ(count("SELECT string_agg(serial_no || '@' || desk, ',' ORDER BY id) FROM "
                    "chart_history"),
              "A-1@front,A-3@front");

    Database local = desk.file().connect();
    ServerStore shared(uri(), "reader");
    for (const auto& entry : local.readHistory()) {
        const auto up = shared.readHistory(entry.job.serialNo).at(0);
        EXPECT_EQ(up.made, entry.made);  // when the desk made it, not when it went up
        EXPECT_EQ(shared.readHistoryRows(up.id), local.readHistoryRows(entry.id));
        EXPECT_EQ(count("SELECT key FROM chart_history WHERE id = " + std::to_string(up.id)),
                  local.queuedKey(entry.id));
    }

    // With the server there, a chart goes up at once, and the desk's job and chart with it.
    report = desk.storeChart(ramp(7, 1.0f), setupOf("84"), jobOf("A-4"));
    EXPECT_EQ(report.notice, "");
    EXPECT_EQ(report.sent, 1u);
    ServerStore front(uri(), "front");
    EXPECT_EQ(front.findJobRecord(), jobOf("A-4"));
    EXPECT_EQ(front.readCapacity(), ramp(7, 1.0f));
    EXPECT_EQ(count("SELECT count(*) FROM chart_history"), "3");

    // A heading corrected at the desk after the chart went up goes up too, on the same chart,
    // as does what its printout showed (kept once: the same printout again sends nothing); its
    // rows stay as they were made.
    const std::int64_t made = local.readHistory("A-4").at(0).id;
    local.retitleHistoryEntry(made, jobOf("A-4b"));
    const dipsheet::store::Printout printout{true, true, true};
    EXPECT_TRUE(local.keepPrintout(made, printout));
    EXPECT_EQ(local.pendingCharts().size(), 1u);
    report = desk.send();
    EXPECT_EQ(report.sent, 1u);
    EXPECT_FALSE(local.keepPrintout(made, printout));
    EXPECT_TRUE(local.pendingCharts().empty());
    EXPECT_EQ(count("SELECT string_agg(serial_no, ',' ORDER BY id) FROM chart_history"),
              "A-1,A-3,A-4b");
    EXPECT_EQ(shared.readHistory("a-4b").size(), 1u);  // found by its new words
    EXPECT_EQ(shared.readHistory("a-4b").at(0).printout, printout);
    EXPECT_EQ(shared.readHistory("a-1").at(0).printout, std::nullopt);
    EXPECT_EQ(shared.readHistoryRows(shared.readHistory("a-4b").at(0).id), ramp(7, 1.0f));
}

// The server killed in the middle of a batch (as a crash: nothing written out, recovered from its
// log at the restart): every chart is whole on the server or not there, each chart marked sent
// in the file is on the server, and after the restart the rest go up, none twice.
TEST_F(DeskTest, AServerKilledMidBatchLosesNothing) {
    constexpr int kCharts = 200;
    Desk desk(file("back"), uri(), "back");
    {
        Database local = desk.file().connect();
        for (int i = 0; i < kCharts; ++i)
            local.replaceChartQueued(ramp(3, 1.0f), setupOf("48"), jobOf("B-" + std::to_string(i)),
                                     dipsheet::server::newChartKey());
    }
    ServerStore made(uri(), "back");  // the tables made before the batch

    ServerReport report;
    std::thread sending([&] { report = desk.send(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::stoi(count("SELECT count(*) FROM chart_history")) < 20 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server().kill();
    sending.join();
    ASSERT_LT(report.sent, static_cast<std::size_t>(kCharts)) << "the batch ended before the stop";
    EXPECT_NE(report.notice.find("cannot be reached"), std::string::npos) << report.notice;
    EXPECT_EQ(report.sent + report.waiting, static_cast<std::size_t>(kCharts));

    server().start();
    const int up = std::stoi(count("SELECT count(*) FROM chart_history"));
    // A commit whose answer the stop cut may be there and still waiting in the file.
    EXPECT_GE(up, static_cast<int>(report.sent));
    EXPECT_LE(up, static_cast<int>(report.sent) + 1);
    EXPECT_EQ(count("SELECT count(*) FROM chart_history WHERE length(rows) <> 24"), "0");

    report = desk.send();
    EXPECT_EQ(report.notice, "");
    EXPECT_EQ(report.waiting, 0u);
    EXPECT_EQ(count("SELECT count(*) FROM chart_history"), std::to_string(kCharts));
    EXPECT_EQ(count("SELECT count(DISTINCT serial_no) FROM chart_history"),
              std::to_string(kCharts));
}

// A history copied to the server goes up once: the second copy finds every chart there, a chart
// queued keeps its key (so it is not sent again under another), and two desks' files whose
// charts share ids are two sets of charts.
TEST_F(DeskTest, AHistoryIsCopiedOnce) {
    const JobDatabase front = file("front"), back = file("back");
    for (const JobDatabase& local : {front, back}) {
        Database db = local.connect();
        for (int i = 0; i < 3; ++i)
            db.replaceChart(ramp(2 + i, 1.0f), setupOf("48"),
                            jobOf(local.path() + std::to_string(i)));
    }
    server().stop();
    Desk(front, uri(), "front").storeChart(ramp(9, 0.5f), setupOf("60"), jobOf("queued"));
    server().start();
    // A chart made before charts kept their rows goes without them; one whose tank this
    // version cannot read cannot go, and is counted.
    sql(front, "UPDATE ChartHistory SET Rows = NULL WHERE Id = 1");
    sql(back, "UPDATE ChartHistory SET Tank = 'tank=99; shape=?' WHERE Id = 2");

    const auto first = Desk(front, uri(), "front").copyHistory();
    EXPECT_EQ(first.notice, "");
    EXPECT_EQ(first.copied, 4u);
    EXPECT_EQ(first.there, 0u);
    EXPECT_TRUE(front.connect().pendingCharts().empty());  // the queued chart went with it
    EXPECT_EQ(Desk(front, uri(), "front").send().sent, 0u);
    const auto again = Desk(front, uri(), "front").copyHistory();
    EXPECT_EQ(again.copied, 0u);
    EXPECT_EQ(again.there, 4u);
    const auto other = Desk(back, uri(), "back").copyHistory();
    EXPECT_EQ(other.copied, 2u);
    EXPECT_EQ(other.refused, 1u);
    EXPECT_NE(other.notice.find("chart 2"), std::string::npos) << other.notice;
    EXPECT_EQ(count("SELECT count(*) FROM chart_history"), "6");
    EXPECT_EQ(count("SELECT count(*) FROM chart_history WHERE rows IS NULL"), "1");
    EXPECT_EQ(count("SELECT count(*) FROM chart_history WHERE serial_no = 'queued'"), "1");
}

// The windows name the server by its host or socket folder, port and database, as libpq reads
// the address, and never by its user or password.
TEST(ServerShown, NamesHostPortAndDatabaseOnly) {
    const struct {
        const char* uri;
        const char* shown;
    } cases[] = {
        {"postgresql://clerk:secret@tanks.example.lan/dipsheet", "tanks.example.lan/dipsheet"},
        {"postgresql://clerk@tanks.example.lan:5433/office?sslmode=require",
         "tanks.example.lan:5433/office"},
        {"postgresql://postgres@%2Ftmp%2Fpg/dipsheet", "/tmp/pg/dipsheet"},
        {"postgresql:///dipsheet?host=/run/postgresql&password=secret", "/run/postgresql/dipsheet"},
        {"postgresql://10.0.0.7:5432/dipsheet", "10.0.0.7/dipsheet"},
        {"postgresql:///dipsheet", "this machine/dipsheet"},
        {"host=tanks dbname=office user=clerk password=secret", "tanks/office"},
        {"postgresql://tanks/d?bogus=1", "the server"},
        {"not an address", "the server"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dipsheet::server::serverShown(c.uri), c.shown) << c.uri;
}
