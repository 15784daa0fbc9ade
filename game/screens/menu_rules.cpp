/*
 * Holds the rules behind the menus that need no screen: trimming and checking player names,
 * mapping option sliders to resolutions and refresh rates, and the date arithmetic for each
 * player's puzzle-of-the-day calendar. That calendar covers three years from the day it was built,
 * with a fixed block of records per year indexed by the 0-based day of the year. All calendar
 * functions take 0-based months and days, so callers holding a GameDate subtract one from its
 * month and day. Drawing a road trip picks an unplayed tour of the chosen length and seats two
 * computer opponents in each of its cities.
 */
#include "menu_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game_config.h"
#include "profiles.h"
#include "puzzle.h"
#include "round_controller.h"
#include "strings.h"
#include "trophies.h"

// ---- Player names ---------------------------------------------------------

static bool IsNameBlank(char c) { return c == ' ' || c == '\t'; }

// Trims blanks (spaces and tabs only) from both ends in place. memmove is needed because the kept
// text and its new place overlap. An all-blank name ends up as the empty string.
void TrimName(char* name) {
    if (!name) return;
    size_t start = 0, end = std::strlen(name);
    while (start < end && IsNameBlank(name[start])) ++start;
    while (end > start && IsNameBlank(name[end - 1])) --end;
    std::memmove(name, name + start, end - start);
    name[end - start] = '\0';
}

// Trims a copy with the same blanks as TrimName, so " Ann " is checked as "Ann". A null or
// all-blank name gives NAME_EMPTY. Otherwise the name is NAME_TAKEN if FindByName finds it in the
// given list, and NAME_OK if not.
int CheckPlayerName(const char* name, ProfileManager& profiles, int list) {
    const std::string text(name ? name : "");
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return NAME_EMPTY;
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    return profiles.FindByName(trimmed.c_str(), list) ? NAME_TAKEN : NAME_OK;
}

// ---- Options ---------------------------------------------------------------

static int SliderIndex(float slider, int steps) {
    // Values at or below 0.0001 give index 0. The negated test also sends NaN there.
    if (!(slider > 0.0001f)) return 0;  // also NaN
    // Cuts 0..1 into `steps` equal bands. For example, with 3 steps a slider of 0.5 gives
    // (int)(0.4999*3) = 1, and 1.0 gives (int)2.9997 = 2. Values above 1 are clamped to the last
    // band on the next line.
    int i = (int)((slider - 0.0001f) * (float)steps);
    return i < steps ? i : steps - 1;
}

int ResolutionIndex(float slider) { return SliderIndex(slider, 3); }
int RefreshIndex(float slider) { return SliderIndex(slider, 4); }

void ResolutionAt(int index, int* width, int* height) {
    static const int kWidths[3] = {640, 800, 1024};
    static const int kHeights[3] = {480, 600, 768};
    // Out-of-range indices are clamped, so the width and height outputs are always written with
    // one of the three pairs.
    if (index < 0) index = 0;
    if (index > 2) index = 2;
    *width = kWidths[index];
    *height = kHeights[index];
}

int RefreshAt(int index) {
    static const int kRates[4] = {60, 75, 85, 100};
    if (index < 0) index = 0;
    if (index > 3) index = 3;
    return kRates[index];
}

// ---- Puzzle of the day -----------------------------------------------------

bool IsCalendarLeapYear(int year) { return ((year - 2004) % 4 + 4) % 4 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 0 || month > 11) return 0;
    // Month is 0-based, so 1 is February. An invalid month gives 0 days, which makes DayOfYear
    // reject every day of it.
    return month == 1 && IsCalendarLeapYear(year) ? 29 : kDays[month];
}

int DaysInYear(int year) { return IsCalendarLeapYear(year) ? 366 : 365; }

int DayOfYear(int year, int month, int day) {
    // Month and day are both 0-based. The result is the 0-based day of the year, or -1 for a day
    // the month does not have.
    if (month < 0 || month > 11 || day < 0 || day >= DaysInMonth(year, month)) return -1;
    int n = day;
    for (int m = 0; m < month; ++m) n += DaysInMonth(year, m);
    return n;
}

int FirstCellOfMonth(int year, int month) {
    static const int kMonthShift[12] = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
    if (month < 0 || month > 11) return 0;
    int leapFix = (month < 2 && IsCalendarLeapYear(year)) ? 1 : 0;
    // Column of the month's first day in a seven-cell row. The row moves on by one cell per year
    // after 2006 and by one more per leap-year step after 2004. In a leap year, January and
    // February have not passed the extra day yet, so leapFix takes it back. C++ division and %
    // truncate toward zero, so a negative total is wrapped into 0..6 on the next line.
    int cell = (kMonthShift[month] + (year - 2004) / 4 + (year - 2006) - leapFix) % 7;
    return cell < 0 ? cell + 7 : cell;
}

// The same month and day in another year (the 29th of February becomes the
// 28th where there is none).
static int SameDateDayOfYear(int year, int month, int day) {
    int last = DaysInMonth(year, month) - 1;
    return DayOfYear(year, month, day < last ? day : last);
}

int CalendarRecordOf(const PlayerProfile& profile, int year, int month, int day) {
    const GameDate& start = profile.calendarDate;
    // A profile whose calendar start is before kFirstCalendarYear has no calendar. Invalid days
    // are rejected through DayOfYear returning -1.
    if (start.year < kFirstCalendarYear || DayOfYear(year, month, day) < 0) return -1;
    int date = DateKey(year, month, day);
    // The calendar covers three years: from its start date, inclusive, up to the same date three
    // years on, exclusive.
    if (date < DateKey(start.year, start.month - 1, start.day - 1)) return -1;
    if (date >= DateKey(start.year + 3, start.month - 1, start.day - 1)) return -1;
    // Each calendar year has a fixed block of kCalendarDaysPerYear records. For example, day 4 of
    // the second year is record kCalendarDaysPerYear + 4. The final check guards the kCalendarDays
    // bound.
    int record = (year - start.year) * kCalendarDaysPerYear + DayOfYear(year, month, day);
    return record >= 0 && record < kCalendarDays ? record : -1;
}

void DayCategoryText(const char* category, char* out, unsigned size) {
    if (!out || size == 0) return;
    unsigned n = 0;
    bool wordStart = true;
    // Title-cases a category: the first letter after each space is upper-cased and the rest
    // lower-cased. For example, "WORLD HISTORY" becomes "World History". The output is cut to size
    // - 1 characters and always terminated.
    for (const char* p = category ? category : ""; *p && n + 1 < size; ++p) {
        unsigned char c = (unsigned char)*p;
        out[n++] = (char)(wordStart ? std::toupper(c) : std::tolower(c));
        wordStart = c == ' ';
    }
    out[n] = 0;
}

bool IsCalendarDayPlayed(const PlayerProfile& profile, int record) {
    // Only a positive result counts as played. BuildPuzzleCalendar leaves unfilled or unplayed
    // days at -1, and a result of 0 also reads as unplayed.
    return record >= 0 && record < kCalendarDays && profile.calendar[record].result > 0;
}

int BuildPuzzleCalendar(PlayerProfile& profile, const GameDate& today, CalendarPuzzleSource source) {
    // The calendar is first wiped and then anchored at today. Every later record lookup measures
    // from this date.
    profile.calendarDate = today;
    for (int i = 0; i < kCalendarDays; ++i) {
        profile.calendar[i].result = -1;
        profile.calendar[i].date = {0, 0, 0};
    }
    // SameDateDayOfYear clamps 29 February to the 28th in a year without it, so neither bound
    // comes out as -1 for that date.
    int firstDay = SameDateDayOfYear(today.year, today.month - 1, today.day - 1);
    int lastDay = SameDateDayOfYear(today.year + 3, today.month - 1, today.day - 1);
    // With no source, or a bound that cannot be found, the calendar stays empty and 0 days are
    // reported.
    if (firstDay < 0 || lastDay < 0 || !source) return 0;
    char label[kPuzzleIdSize];
    char text[kCalendarTextMax + 1];
    int filled = 0;
    for (int year = 0; year < kCalendarYears; ++year) {
        int from = year == 0 ? firstDay : 0;
        // Only real days: a year of 365 leaves its last record empty.
        int to = year == 3 ? lastDay : DaysInYear(today.year + year);
        for (int d = from; d < to; ++d) {
            label[0] = text[0] = 0;
            // A day the source cannot supply is skipped and keeps its empty record. The return
            // value counts only the filled days.
            if (!source(profile.usedPuzzles, label, sizeof(label), text, sizeof(text))) continue;
            profile.SetCalendarTexts(year * kCalendarDaysPerYear + d, label, text);
            ++filled;
        }
    }
    return filled;
}

bool NextCalendarPuzzle(unsigned char* usedBits, char* label, int labelSize, char* text, int textSize) {
    // One Puzzle object serves every call, so its state carries over from one day to the next.
    static Puzzle puzzle;
    const char* id = puzzle.ChooseNext(usedBits, MODE_PUZZLE_OF_THE_DAY, 0, ROUND_ONE);
    CopyString(label, (size_t)labelSize, id);
    // The label alone plays the day; the category is only shown.
    if (puzzle.Load(label)) CopyString(text, (size_t)textSize, puzzle.GetHint());
    return true;
}

// ---- Road trip ---------------------------------------------------------------

bool DrawTour(PlayerProfile& profile, const GameConfig& config, int length, int computerCount) {
    // Only lengths 3, 5 and 7 have their own played-tour marks. Any other length, or a length with
    // no tours in the config, draws nothing and returns false.
    int count = GameConfig::GetTourCount(length);
    unsigned char* played = length == 3 ? profile.tour3Used : length == 5 ? profile.tour5Used
                            : length == 7 ? profile.tour7Used : nullptr;
    if (!played || count <= 0) return false;
    int open[kTour3Count];
    int openCount = 0;
    for (int i = 0; i < count; ++i)
        if (!played[i]) open[openCount++] = i;
    // Once every tour of this length has been played, the marks are cleared and all tours are
    // offered again.
    if (openCount == 0) {
        std::memset(played, 0, (size_t)count);
        for (int i = 0; i < count; ++i) open[openCount++] = i;
    }
    // Picks a random tour that has not been played. It is marked played only after its city list
    // is found.
    int number = open[std::rand() % openCount];
    const int* cities = config.GetTour(length, number);
    if (!cities) return false;
    played[number] = 1;

    // Starts a fresh run: the running tour length is stored, earlier tour wins are reset, and the
    // first leg is current.
    profile.SetStat(STAT_TOUR_RUNNING, length);
    profile.SetStat(STAT_TOUR_WINS, 0);
    profile.currentLeg = 0;
    // Builds the group name that GotoRoadTrip looks up. For example, length 5 with tour index 1
    // gives "TOUR5_2".
    std::snprintf(profile.tourName, sizeof(profile.tourName), "TOUR%i_%i", length, number + 1);
    profile.SetTour(cities, length);

    // Two different opponents a city, nobody more than twice in the tour.
    // Ten contestants for at most fourteen seats always leave a choice.
    if (computerCount > 10) computerCount = 10;
    int drawn[10] = {0};
    for (int leg = 0; leg < length; ++leg) {
        int city = cities[leg];
        if (city < 0 || city >= kCityCount) continue;
        int picks[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            int candidate = 0;
            for (int guard = 0; guard < 1000; ++guard) {
                // Draws from all ten slots even when fewer contestants exist. Draws past
                // computerCount are rejected, and after 1000 misses the fallback below takes over.
                candidate = std::rand() % 10;
                if (candidate < computerCount && candidate != picks[0] && drawn[candidate] < 2) break;
            }
            if (candidate >= computerCount || candidate == picks[0] || drawn[candidate] >= 2) {
                // The random draw kept missing: take the first one left.
                for (candidate = 0; candidate < computerCount; ++candidate)
                    if (candidate != picks[0] && drawn[candidate] < 2) break;
            }
            if (candidate >= computerCount) candidate = k;  // fewer than two contestants exist
            picks[k] = candidate;
            if (candidate < 10) ++drawn[candidate];
        }
        // Opponents are stored per city, not per leg. They are contestant indices into the
        // computer list, or k itself when too few exist.
        profile.cityPick1[city] = picks[0];
        profile.cityPick2[city] = picks[1];
    }
    return true;
}
