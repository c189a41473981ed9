// Start and Compare as the user waits for them: the real main window on the Qt widget set
// (run it on an X display with the xcb platform, painting included) against the same
// commands on the headless widget set, in the same run, on the same drive and snapshot.
//
//   quindral_bench_compare_window [--runs=N] [--sizes=4998,20000,200000]
//
// For each size (a drive C of 2000 + 2998, 8000 + 12000 or 80000 + 120000 entries; the
// first two unless asked otherwise) and each change (no
// change, every entry rewritten, every entry added) it makes a fresh main window, chooses
// Start and Compare through the toolkit (the menu item's action, the button's click), and
// takes the time from the first until the window has painted what the second did and the
// X server has it. The headless figure is the same two clicks on the headless widget set.
// Each figure is the median of N runs (default 9), the two kinds taking turns so that a
// busy moment of the machine falls on both alike; one round first warms the caches.
//
// Then, at the largest size measured, all added, the whole road in the window: Start (the
// scan and the snapshot file's read), Compare's handler, the repaint after it, the log
// file save (flushed to the disk), the copy of 10000 positions, the cursor changes and
// the report's hand-over to the text control (part of the handler), each against the
// headless Compare of the same runs; and the run's peak memory.
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchDrive.h"
#include "app/Unit1.h"
#include "platform/vcl/Forms.hpp"
#include "platform/widgetset/headless/HeadlessWidgetSet.hpp"
#include "platform/widgetset/qt/QtWidgetSet.hpp"
#include "scan/RunState.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string &what) {
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    std::exit(2);
}

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

enum class Change { None, Rewritten, Added };
const char *ChangeName(Change c) {
    return c == Change::None ? "none" : c == Change::Rewritten ? "rewritten" : "added";
}

// The snapshot file of a scan turned into the snapshot of a change: every stamp another
// (rewritten), or every name another (added: its last byte changed, so that no name of
// the scan matches and every search runs to the end mark).
std::string Derive(const std::string &snapshot, Change change) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < snapshot.size();) {
        std::size_t end = snapshot.find("\r\n", at);
        if (end == std::string::npos) Fail("the snapshot file does not end with CR LF");
        lines.push_back(snapshot.substr(at, end - at));
        at = end + 2;
    }
    for (std::size_t k = 2; k + 1 < lines.size(); k += 2) {
        if (lines[k] == "*") continue;
        if (change == Change::Rewritten) lines[k + 1] = " 96/11/02 8:00:00";
        if (change == Change::Added) lines[k].back() = lines[k].back() == 'x' ? 'y' : 'x';
    }
    std::string out;
    for (const std::string &l : lines) out += l + "\r\n";
    return out;
}

void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) Fail("cannot write " + path);
}

void RemoveLogFiles(const std::string &dataFolder) {
    for (const auto &e : fs::directory_iterator(dataFolder))
        if (e.path().extension() == ".log") fs::remove(e.path());
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Until the window has painted all that is pending and the X server has drawn it: the
// toolkit's events run (the repaint among them), a round trip to the server, the events
// once more. `painted` must have seen a paint since `before`, else it is waited for.
void Settle(const PaintCounter &painted, int before) {
    QGuiApplication::sync();
    for (double until = NowMs() + 2000; painted.count == before && NowMs() < until;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QGuiApplication::sync();
    }
    if (painted.count == before) Fail("the text area did not repaint");
}

// One run's times, in milliseconds.
struct Times {
    double start = 0;    // Start chosen until shown (headless: its handler)
    double compare = 0;  // Compare chosen until shown (headless: its handler)
    double handler = 0;  // Compare's handler alone, up to its return (window)
    double repaint = 0;  // from that return until painted (window)
    double save = 0, copy = 0, cursors = 0, handOver = 0;
    double Total() const { return start + compare; }
};

THeadlessWidgetSet *headless;
TQtWidgetSet *qt;

Times RunHeadless() {
    SetWidgetSet(headless);
    Application->CreateForm<TForm1>(&Form1);
    Form1->Show();
    Times t;
    double t0 = NowMs();
    Form1->K1->Click();
    double t1 = NowMs();
    Form1->Button2->Click();
    double t2 = NowMs();
    t.start = t1 - t0;
    t.compare = t2 - t1;
    t.handler = t.compare;
    if (!headless->MessageBoxes.empty()) Fail("an error box showed");
    delete Form1;
    Form1 = nullptr;
    SetWidgetSet(nullptr);
    return t;
}

Times RunWindow(bool road) {
    SetWidgetSet(qt);
    Application->CreateForm<TForm1>(&Form1);
    Form1->Show();
    auto *window = qobject_cast<QMainWindow *>(QtWidgetOf(Form1->Peer()));
    auto *edit = qobject_cast<QPlainTextEdit *>(QtWidgetOf(Form1->Memo1->Peer()));
    auto *compare = qobject_cast<QPushButton *>(QtWidgetOf(Form1->Button2->Peer()));
    auto *copy = qobject_cast<QPushButton *>(QtWidgetOf(Form1->Button3->Peer()));
    if (!window || !edit || !compare || !copy) Fail("the window has not its widgets");
    if (!QTest::qWaitForWindowExposed(window)) Fail("the window did not show");
    QAction *start = window->menuBar()->actions().value(0);
    if (!start) Fail("the menu bar has no Start");
    PaintCounter painted;
    edit->viewport()->installEventFilter(&painted);
    QGuiApplication::sync();
    QTest::qWait(50);

    Times t;
    double t0 = NowMs();
    int before = painted.count;
    start->trigger();
    Settle(painted, before);
    double t1 = NowMs();
    before = painted.count;
    compare->click();
    double t2 = NowMs();
    Settle(painted, before);
    double t3 = NowMs();
    t.start = t1 - t0;
    t.compare = t3 - t1;
    t.handler = t2 - t1;
    t.repaint = t3 - t2;
    if (!Form1->Button3->Visible) Fail("Compare did not end");

    if (road) {
        double s0 = NowMs();
        Form1->Memo1->Lines->SaveToFile(DriveText + "\\Kavru\\Zroad.log");
        t.save = NowMs() - s0;

        before = painted.count;
        double c0 = NowMs();
        copy->click();
        Settle(painted, before);
        t.copy = NowMs() - c0;

        double k0 = NowMs();
        Form1->Button2->Cursor = crHourGlass;
        Form1->Cursor = crHourGlass;
        Form1->Memo1->Cursor = crHourGlass;
        Form1->Cursor = crDefault;
        Form1->Memo1->Cursor = crArrow;
        Form1->Button2->Cursor = crArrow;
        QGuiApplication::sync();
        t.cursors = NowMs() - k0;

        // The report's lines added to an empty memo outside a command reach the text
        // control only at the flush: that one append, and the repaint after it.
        TStrings *lines = Form1->Memo1->Lines;
        std::vector<AnsiString> report;
        for (int i = 0; i < lines->Count(); ++i) report.push_back(lines->Get(i));
        Form1->Memo1->Clear();
        before = painted.count;
        FlushPeers();
        Settle(painted, before);
        for (const AnsiString &line : report) lines->Add(line);
        before = painted.count;
        double h0 = NowMs();
        FlushPeers();
        Settle(painted, before);
        t.handOver = NowMs() - h0;
        if (edit->document()->blockCount() != static_cast<int>(report.size()) + 1)
            Fail("the text control did not get the whole report");
    }
    edit->viewport()->removeEventFilter(&painted);
    delete Form1;
    Form1 = nullptr;
    QCoreApplication::processEvents();
    SetWidgetSet(nullptr);
    return t;
}

struct Size {
    const char *name;
    int windows, system;
};

}  // namespace

int main(int argc, char **argv) {
    int runs = 9;
    std::string sizes = "4998,20000";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::atoi(argv[i] + 7);
        } else if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes = argv[i] + 8;
        } else if (std::strncmp(argv[i], "-", 1) == 0) {
            std::fprintf(stderr, "usage: %s [--runs=N] [--sizes=4998,20000,200000]\n", argv[0]);
            return 1;
        }
    }
    if (runs < 1) runs = 1;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (QGuiApplication::platformName() != "xcb")
        std::fprintf(stderr, "bench: on the %s platform, not xcb: no painting to the server\n",
                     qPrintable(QGuiApplication::platformName()));
    THeadlessWidgetSet headlessSet;
    TQtWidgetSet qtSet;
    headless = &headlessSet;
    qt = &qtSet;

    const Size all[] = {{"4998", 2000, 2998}, {"20000", 8000, 12000}, {"200000", 80000, 120000}};
    auto asked = [&](const char *name) {
        return ("," + sizes + ",").find(std::string(",") + name + ",") != std::string::npos;
    };
    std::string roadSize;
    for (const Size &size : all)
        if (asked(size.name)) roadSize = size.name;
    struct Row {
        std::string label;
        double headless, window;
    };
    std::vector<Row> rows;
    std::map<std::string, double> windowMs;
    std::vector<Times> road, roadHeadless;

    for (const Size &size : all) {
        if (!asked(size.name)) continue;
        bench::BenchDrive drive(size.windows, size.system);
        // The first start writes the snapshot of the drive as it is: no change.
        SetWidgetSet(headless);
        Application->CreateForm<TForm1>(&Form1);
        delete Form1;
        Form1 = nullptr;
        std::string snapshotPath = drive.DataFolder() + "/czenkai.txt";
        std::string scanned = bench::ReadHostFile(snapshotPath);

        for (Change change : {Change::None, Change::Rewritten, Change::Added}) {
            WriteFile(snapshotPath, Derive(scanned, change));
            bool atRoad = change == Change::Added && size.name == roadSize;
            std::vector<double> h, w;
            for (int round = 0; round <= runs; ++round) {
                Times th = RunHeadless();
                RemoveLogFiles(drive.DataFolder());
                Times tw = RunWindow(atRoad);
                RemoveLogFiles(drive.DataFolder());
                std::fprintf(stderr,
                             "%s/%s round %d: headless %.1f ms (Start %.1f), window %.1f ms "
                             "(Start %.1f, Compare's handler %.1f, repaint %.1f)\n",
                             ChangeName(change), size.name, round, th.Total(), th.start, tw.Total(),
                             tw.start, tw.handler, tw.repaint);
                if (round == 0) continue;  // warming the caches
                h.push_back(th.Total());
                w.push_back(tw.Total());
                if (atRoad) {
                    road.push_back(tw);
                    roadHeadless.push_back(th);
                }
            }
            std::string label = std::string(ChangeName(change)) + "/" + size.name;
            rows.push_back({label, Median(h), Median(w)});
            windowMs[label] = Median(w);
        }
    }

    std::printf("\nStart + Compare on Xvfb (%s), median of %d runs\n",
                qPrintable(QGuiApplication::platformName()), runs);
    std::printf("%-20s %14s %14s %8s\n", "figure", "headless (ms)", "window (ms)", "ratio");
    for (const Row &r : rows)
        std::printf("%-20s %14.1f %14.1f %8.2f\n", r.label.c_str(), r.headless, r.window,
                    r.window / r.headless);
    for (const char *size : {"4998", "20000", "200000"}) {
        auto added = windowMs.find(std::string("added/") + size);
        auto none = windowMs.find(std::string("none/") + size);
        if (added != windowMs.end() && none != windowMs.end())
            std::printf("window, added/%s against none/%s: %.2f\n", size, size,
                        added->second / none->second);
    }

    if (!road.empty()) {
        auto median = [&](double Times::*field, const std::vector<Times> &of) {
            std::vector<double> v;
            for (const Times &t : of) v.push_back(t.*field);
            return Median(v);
        };
        double base = median(&Times::compare, roadHeadless);
        std::printf(
            "\nThe road at %s entries, all added, in the window; median of %d runs,\n"
            "each against the headless Compare of the same runs (%.1f ms)\n",
            roadSize.c_str(), runs, base);
        std::printf("%-44s %10s %8s\n", "step", "time (ms)", "ratio");
        struct Step {
            const char *label;
            double Times::*field;
        } steps[] = {
            {"Start (scan, snapshot read), to painted", &Times::start},
            {"Compare's handler, click to return", &Times::handler},
            {"the repaint after it, to the X server", &Times::repaint},
            {"the log file save (SaveToFile)", &Times::save},
            {"the copy of 10000 positions, to painted", &Times::copy},
            {"the six cursor changes, to the X server", &Times::cursors},
            {"the report's one append, to painted", &Times::handOver},
        };
        for (const Step &s : steps) {
            double ms = median(s.field, road);
            std::printf("%-44s %10.1f %8.2f\n", s.label, ms, ms / base);
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("peak resident memory of the whole run: %.1f MB\n",
                    static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    return 0;
}
