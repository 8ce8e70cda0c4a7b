/*
 * Writes a last log entry when a fatal signal hits the process. install runs beforehand and stores
 * the log path and the UTC offset in globals; onFatalSignal then reads them, builds the entry in a
 * Text on the stack, appends it and raises the signal again. install must be called again when the
 * path changes.
 */
#include "fatalsignals.h"

#include "errorlogtext.h"
#include "guardedapplication.h"

#include "data/core/callstack.h"

#include <QDateTime>
#include <QFile>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace bw::fatalsignals {

namespace {
// Everything the signal handler reads is prepared before any signal comes.
char g_path[4096] = {};
// Seconds to add to UTC, worked out in install because time-zone lookups are not
// async-signal-safe.
long g_utcOffset = 0;

// A fixed buffer filled without allocation, locale or stdio.
struct Text {
    char data[2048];
    std::size_t size = 0;

    void add(const char *s)
    {
        // A null pointer adds nothing, and text beyond the buffer is dropped.
        while (s && *s && size < sizeof data)
            data[size++] = *s++;
    }
    void addNumber(long value, int width = 0)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        // Negating as unsigned keeps the smallest long from overflowing.
        unsigned long magnitude = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude && n < 23);
        // Digits are stored last first, so padding zeros go at the end: 7 with width 2 is held as
        // 7, 0 and comes out as 07.
        while (n < width)
            digits[n++] = '0';
        if (negative)
            add("-");
        while (n > 0 && size < sizeof data)
            data[size++] = digits[--n];
    }
    void addLine(const char *label, const char *value = nullptr)
    {
        add(label);
        add(value);
        add("\r\n");
    }
    // "MM/dd/yyyy hh:mm:ss AM" from seconds since 1970, already local.
    void addTime(long seconds)
    {
        long days = seconds / 86400;
        long rest = seconds % 86400;
        // Division rounds toward zero, so a time before 1970 is moved to the day before: -1 second
        // becomes day -1, second 86399.
        if (rest < 0) {
            rest += 86400;
            --days;
        }
        // Civil date from a day count (proleptic Gregorian calendar).
        days += 719468;
        // Years are counted from 1 March, which puts the leap day last. Day 0 (1 January 1970)
        // gives era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and mp 10, hence day 1, month
        // 1 and year 369 + 1600 + 1 = 1970.
        const long era = (days >= 0 ? days : days - 146096) / 146097;
        const long dayOfEra = days - era * 146097;
        const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const long mp = (5 * dayOfYear + 2) / 153;
        const long day = dayOfYear - (153 * mp + 2) / 5 + 1;
        const long month = mp < 10 ? mp + 3 : mp - 9;
        const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
        const long hour = rest / 3600;
        addNumber(month, 2);
        add("/");
        addNumber(day, 2);
        add("/");
        addNumber(year, 4);
        add(" ");
        // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 01 PM.
        addNumber(hour % 12 == 0 ? 12 : hour % 12, 2);
        add(":");
        addNumber(rest / 60 % 60, 2);
        add(":");
        addNumber(rest % 60, 2);
        add(hour < 12 ? " AM" : " PM");
    }
};

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void onFatalSignal(int sig)
{
    using namespace errorlogtext;
    const int fd = ::open(g_path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        Text t;
        t.addLine("");
        t.add(Heading);
        t.addTime(long(std::time(nullptr)) + g_utcOffset);
        t.addLine(HeadingEnd);
        t.add(Number);
        t.addNumber(errnum::FatalSignal);
        t.addLine("");
        t.add(Message);
        t.add("Fatal signal ");
        t.addNumber(sig);
        t.add(" (");
        t.add(signalName(sig));
        t.addLine(")");
        const CallLevel *level = innermostCallLevel();
        t.addLine(Program, level ? level->procedure : "");
        t.add(LineNo);
        t.addNumber(level ? level->line : 0);
        t.addLine("");
        t.addLine(Code);
        t.addLine(Company);
        t.addLine(User);
        ssize_t written = ::write(fd, t.data, t.size);
        (void)written;
        ::close(fd);
    }
    // The handler was reset on entry: the signal now ends the process as usual.
    ::raise(sig);
}
} // namespace

void install(const QString &logFile)
{
    const QByteArray path = QFile::encodeName(logFile);
    const std::size_t length = std::min<std::size_t>(std::size_t(path.size()), sizeof g_path - 1);
    std::memcpy(g_path, path.constData(), length);
    g_path[length] = '\0';
    g_utcOffset = QDateTime::currentDateTime().offsetFromUtc();

    struct sigaction action = {};
    action.sa_handler = &onFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry and SA_NODEFER leaves the signal
    // unblocked, so the raise in the handler takes effect at once.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        sigaction(sig, &action, nullptr);
}

} // namespace bw::fatalsignals
