#include "records/report_page.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "fixed_zone.h"
#include "records/html_text.h"
#include "records/timeline_svg.h"

namespace vintalo {
namespace {

using test::FixedZone;
using test::kDecember15At0300;
using test::kMinuteMs;

// A text a hostile or careless device could leave in the records.
const std::string kHostile =
    "<script>alert(1)</script> & \"quoted\" 'single' ]]> <img src=http://evil/x.png> \x01 "
    "\xff end";
const QString kHostileRead = QString::fromUtf8(
    "<script>alert(1)</script> & \"quoted\" 'single' ]]> <img src=http://evil/x.png> \xef\xbf\xbd "
    "\xef\xbf\xbd end");

// What the parsed page holds.
struct Parsed {
    QString error;
    QStringList elements;
    QStringList attributes;  // "element.attribute"
    QStringList fills;       // the fill of each rect
    QStringList cells;       // the text of each td
    QString style;
};

Parsed parse(const std::string& page) {
    Parsed parsed;
    QXmlStreamReader reader(QByteArray::fromStdString(page));
    QStringList open;
    QString cell;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                parsed.elements << reader.name().toString();
                open << reader.name().toString();
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    parsed.attributes
                        << reader.name().toString() + "." + attribute.qualifiedName().toString();
                }
                if (reader.name() == QLatin1String("rect")) {
                    parsed.fills << reader.attributes().value("fill").toString();
                }
                if (reader.name() == QLatin1String("td")) {
                    cell.clear();
                }
                break;
            case QXmlStreamReader::Characters:
                if (open.contains("td")) {
                    cell += reader.text();
                }
                if (!open.isEmpty() && open.last() == "style") {
                    parsed.style += reader.text();
                }
                break;
            case QXmlStreamReader::EndElement:
                if (reader.name() == QLatin1String("td")) {
                    parsed.cells << cell;
                }
                open.removeLast();
                break;
            default:
                break;
        }
    }
    if (reader.hasError()) {
        parsed.error = reader.errorString() + " at line " + QString::number(reader.lineNumber());
    }
    return parsed;
}

ReportContents hostileContents() {
    OutageRecord outage;
    outage.id = "o";
    outage.startMs = kDecember15At0300;
    outage.state = OutageState::Ended;
    outage.endMs = kDecember15At0300 + 12 * kMinuteMs;
    outage.probeErrors = {{"http://192.168.1.1/", kHostile}};
    outage.runs = {{"r", kDecember15At0300 + kMinuteMs, true, kHostile}};
    outage.cause = "dns";
    OutageRecord ongoing;
    ongoing.id = "p";
    ongoing.startMs = kDecember15At0300 + 60 * kMinuteMs;
    ongoing.state = OutageState::Ongoing;
    RunRecord run;
    run.id = "r";
    run.startMs = kDecember15At0300 + kMinuteMs;
    run.scriptPath = "/s/" + kHostile;
    run.trigger = "watch";
    run.outcome = RecordedOutcome::Error;
    run.ended = true;
    run.endMs = run.startMs + 20000;
    run.durationMs = 20000;
    run.line = 3;
    run.command = "conectar";
    run.error = kHostile;
    RunRecord older = run;
    older.id = "q";
    older.startMs = kDecember15At0300 - 10 * 24 * 60 * kMinuteMs;
    older.endMs = older.startMs + 1000;
    return {buildOutageTimeline({outage, ongoing}, kDecember15At0300 - 2 * 60 * kMinuteMs,
                                kDecember15At0300 + 24 * 60 * kMinuteMs),
            {older, run},
            kDecember15At0300 + 24 * 60 * kMinuteMs,
            "note: only the end was read"};
}

TEST(ReportPageTest, IsWellFormedAndNeedsNothingFromOutside) {
    FixedZone zone;
    const std::string page = reportPage(hostileContents());
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    const Parsed parsed = parse(page);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();

    // Only these elements: no script, no image, no frame, no link to a style sheet.
    const QSet<QString> allowed = {"html", "head", "meta",  "title", "style", "body",  "h1",  "h2",
                                   "p",    "ul",   "li",    "span",  "b",     "small", "svg", "g",
                                   "rect", "text", "table", "thead", "tbody", "tr",    "th",  "td"};
    for (const QString& element : parsed.elements) {
        EXPECT_TRUE(allowed.contains(element)) << element.toStdString();
    }
    // No attribute that loads or links anything.
    for (const QString& attribute : parsed.attributes) {
        const QString name = attribute.section('.', 1);
        for (const char* loading : {"src", "href", "xlink:href", "srcset", "action", "data",
                                    "background", "poster", "xmlns"}) {
            EXPECT_NE(name, QLatin1String(loading)) << attribute.toStdString();
        }
        EXPECT_FALSE(name.startsWith("on")) << attribute.toStdString();
    }
    EXPECT_FALSE(parsed.style.isEmpty());
    EXPECT_FALSE(parsed.style.contains("url(")) << parsed.style.toStdString();
    EXPECT_FALSE(parsed.style.contains("@import"));
    // Outside the recorded texts, which are only text, no address at all.
    std::string unrecorded = page;
    for (const std::string& recorded : {htmlText(kHostile), std::string("http://192.168.1.1/")}) {
        for (std::size_t at = unrecorded.find(recorded); at != std::string::npos;
             at = unrecorded.find(recorded)) {
            unrecorded.erase(at, recorded.size());
        }
    }
    EXPECT_EQ(unrecorded.find("http"), std::string::npos) << unrecorded;
    EXPECT_EQ(unrecorded.find("//"), std::string::npos) << unrecorded;
}

TEST(ReportPageTest, EveryRecordedTextArrivesAsTextAndTheFiguresAreThere) {
    FixedZone zone;
    const std::string page = reportPage(hostileContents());
    const Parsed parsed = parse(page);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    // Read back, each hostile text is the text it was (what XML cannot hold replaced).
    EXPECT_TRUE(parsed.cells.contains(kHostileRead)) << "the run's error";
    EXPECT_TRUE(parsed.cells.contains("/s/" + kHostileRead)) << "the script's path";
    EXPECT_TRUE(parsed.cells.contains("http://192.168.1.1/: " + kHostileRead)) << "the probe";
    EXPECT_EQ(parsed.cells.count(kHostileRead), 3) << "the error, the fixing step twice";
    // The outage drawn in the colour of its cause, the ongoing one in the unknown's.
    EXPECT_TRUE(parsed.fills.contains(QString::fromLatin1(causeColour(OutageCause::Dns).data())));
    EXPECT_TRUE(
        parsed.fills.contains(QString::fromLatin1(causeColour(OutageCause::Unknown).data())));
    for (const char* words :
         {"<b>2</b>", "1 ongoing", "Mean time to recover</span><b>12 min 00 s</b>",
          "Time down</span><b>23 h 12 min</b>", "Availability</span><b>10.76 %</b>",
          "By the step that fixed them", "note: only the end was read",
          "From 2026-12-15 01:00:00 to 2026-12-16 03:00:00, local time (UTC+01:00)"}) {
        EXPECT_NE(page.find(words), std::string::npos) << words;
    }
    // Only the runs of the period: the one ten days before is left out.
    EXPECT_EQ(page.find("2026-12-05"), std::string::npos);
    EXPECT_NE(page.find("line 3 (conectar)"), std::string::npos);
}

TEST(ReportPageTest, APeriodWithoutRecordsSaysSo) {
    FixedZone zone;
    ReportContents contents{buildOutageTimeline({}, kDecember15At0300, kDecember15At0300 + 1000),
                            {},
                            kDecember15At0300,
                            ""};
    const std::string page = reportPage(contents);
    EXPECT_TRUE(parse(page).error.isEmpty());
    EXPECT_NE(page.find("No outages in this period."), std::string::npos);
    EXPECT_NE(page.find("No runs in this period."), std::string::npos);
    EXPECT_NE(page.find("Availability</span><b>100.00 %</b>"), std::string::npos);
    EXPECT_EQ(page.find("By the step"), std::string::npos);
    EXPECT_EQ(page.find("class=\"note\""), std::string::npos);
}

TEST(ReportPageTest, HtmlTextEscapesWhatMarkupWouldReadAndWhatXmlCannotHold) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain ação", "plain ação"},
        {"a < b > c & d", "a &lt; b &gt; c &amp; d"},
        {"\"x\" 'y'", "&quot;x&quot; &#39;y&#39;"},
        {"tab\tline\n", "tab\tline\n"},
        {std::string("nul\0bell\x07", 9),
         "nul\xef\xbf\xbd"
         "bell\xef\xbf\xbd"},
        {"bad \xc3 byte", "bad \xef\xbf\xbd byte"},
        {"\xef\xbf\xbf", "\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(htmlText(c.text), c.escaped) << c.text;
    }
}

TEST(ReportPageTest, TheTimelineHasABandADayAndTheLegendOfEveryCause) {
    FixedZone zone;
    const OutageTimeline timeline =
        buildOutageTimeline({}, kDecember15At0300, kDecember15At0300 + 4 * 24 * 60 * kMinuteMs);
    const std::string svg = timelineSvg(timeline);
    const Parsed parsed = parse(svg);
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.elements.count("g"), 5);
    for (const char* date : {"2026-12-15", "2026-12-19"}) {
        EXPECT_NE(svg.find(date), std::string::npos);
    }
    for (const OutageCause cause : kOutageCauses) {
        EXPECT_TRUE(parsed.fills.contains(QString::fromLatin1(causeColour(cause).data())))
            << causeWord(cause);
        EXPECT_NE(svg.find(">down: " + std::string(causeWord(cause)) + "<"), std::string::npos);
    }
}

}  // namespace
}  // namespace vintalo
