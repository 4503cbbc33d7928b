/*
 * Checks the 365 daily texts in spaceFacts and the functions that map a date or any int to one of
 * them. The text tests walk every index against fixed rules and exact totals, so editing any text
 * can break the counts in SizesAndUniqueness and QuotedEntriesAndTheOneAccentedText. The helpers
 * above the tests state those rules once: which indices are theories, which characters may appear,
 * how sentences are counted, and findSharedRuns, which turns texts into lowercase words and
 * reports each pair of texts sharing a run of sharedRunLength words. The DayOfYear tests pin leap
 * years, index wrapping, date lookup and factForDay.
 */
#include <gtest/gtest.h>

#include "ui/SpaceFacts.h"

#include <climits>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
    constexpr int theoryEvery = 7;
    const juce::juce_wchar aAcute = 0xe1;

    // Indices 6, 13, 20 and so on are theories; the last is 6 + 7 * 51 = 363, so 365 entries hold
    // 52 of them.
    bool isTheoryDay (int index) { return index % theoryEvery == theoryEvery - 1; }

    // The c < 128 test keeps accented letters out, since isLetterOrDigit alone would accept them;
    // the one accented text is let through by its caller.
    bool isAllowedCharacter (juce::juce_wchar c)
    {
        return (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c))
            || juce::String (" .,-':;*/").containsChar (c);
    }

    // A full stop that ends the text has no blank after it and is not counted, so "A. B." gives 1;
    // the search resumes one past each match.
    int sentenceBreaks (const juce::String& text)
    {
        // A full stop followed by a blank ends a sentence inside the text.
        int count = 0;
        for (int i = text.indexOf (". "); i >= 0; i = text.indexOf (i + 1, ". "))
            ++count;
        return count;
    }

    // Seven-word runs already turn up between texts on different points ("made the first soft landing on
    // the" opens two different landings on the Moon), so eight words is the shortest run that only copied
    // wording shares.
    constexpr int sharedRunLength = 8;

    // Splits on blanks alone, then strips the listed punctuation and lowercases, so "TITAN,"
    // becomes "titan" and "light-year" becomes "lightyear"; a token made only of punctuation, such
    // as "-", is dropped.
    juce::StringArray wordsOf (const juce::String& text)
    {
        juce::StringArray words;

        for (const auto& token : juce::StringArray::fromTokens (text, " ", ""))
        {
            const auto word = token.removeCharacters (".,-':;*/").toLowerCase();

            if (word.isNotEmpty())
                words.add (word);
        }

        return words;
    }

    // first is always the smaller index, and words holds the run joined by single blanks.
    struct SharedRun
    {
        int first, second;
        juce::String words;
    };

    // Every pair of texts that share a run of words, each pair given once, with the first run of the later
    // text that the earlier one also holds.
    std::vector<SharedRun> findSharedRuns (const std::vector<juce::String>& texts, int runLength)
    {
        // textsWithRun lists, for each run, the indices holding it in rising order; pairs is keyed
        // by (earlier, later), so the result comes out sorted by first and then second index.
        std::map<juce::String, std::vector<int>> textsWithRun;
        std::map<std::pair<int, int>, juce::String> pairs;

        for (int i = 0; i < (int) texts.size(); ++i)
        {
            const auto words = wordsOf (texts[(size_t) i]);
            std::set<juce::String> ownRuns;

            // A text with fewer than runLength words yields no runs at all.
            for (int start = 0; start + runLength <= words.size(); ++start)
            {
                const auto run = words.joinIntoString (" ", start, runLength);

                // A run a text repeats is taken once, so a text never pairs with itself and is
                // never listed twice under one run.
                if (! ownRuns.insert (run).second)
                    continue;

                auto& holders = textsWithRun[run];

                // emplace keeps the first run stored for a pair, which is the earliest run of the
                // later text that the earlier one holds.
                for (const auto earlier : holders)
                    pairs.emplace (std::make_pair (earlier, i), run);

                holders.push_back (i);
            }
        }

        std::vector<SharedRun> found;

        for (const auto& [pair, run] : pairs)
            found.push_back ({ pair.first, pair.second, run });

        return found;
    }
}

TEST (SpaceFacts, TheoriesStandOnEverySeventhDay)
{
    // ASSERT stops here, as the loops below index every one of 365 entries.
    ASSERT_EQ (spaceFacts.size(), 365u);

    int theories = 0;

    for (int i = 0; i < 365; ++i)
    {
        EXPECT_EQ (spaceFacts[(size_t) i].isTheory, isTheoryDay (i)) << "index " << i;
        theories += spaceFacts[(size_t) i].isTheory ? 1 : 0;
    }

    EXPECT_EQ (theories, 52);
}

TEST (SpaceFacts, EveryTextIsOneCleanLineEndingInAFullStop)
{
    for (int i = 0; i < 365; ++i)
    {
        const auto& text = spaceFacts[(size_t) i].text;

        EXPECT_EQ (text, text.trim()) << "index " << i << ": blank at an end";
        EXPECT_FALSE (text.contains ("  ")) << "index " << i << ": two blanks in a row";
        EXPECT_TRUE (text.endsWithChar ('.')) << "index " << i << ": no full stop at the end";
        EXPECT_FALSE (text.containsChar ('"')) << "index " << i << ": double quotation mark";

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            // Only index 339 may hold a-acute (0xe1); any other character outside the allowed set
            // fails.
            if (i == 339 && c == aAcute)
                continue;

            EXPECT_TRUE (isAllowedCharacter (c)) << "index " << i << ": character " << (int) c;
        }
    }
}

// Non-theory texts must be one sentence of 46 to 172 characters, start with a capital or a digit,
// and together hold exactly 3 colons and 2 digit starts.
TEST (SpaceFacts, FactsAreSingleSentencesOfTheirLength)
{
    int withColon = 0, startingWithDigit = 0;

    for (int i = 0; i < 365; ++i)
    {
        const auto& entry = spaceFacts[(size_t) i];

        if (entry.isTheory)
            continue;

        const auto length = entry.text.length();
        EXPECT_GE (length, 46) << "index " << i;
        EXPECT_LE (length, 172) << "index " << i;
        EXPECT_EQ (sentenceBreaks (entry.text), 0) << "index " << i << ": more than one sentence";

        const auto first = entry.text[0];
        EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (first) || juce::CharacterFunctions::isDigit (first))
            << "index " << i;

        if (juce::CharacterFunctions::isDigit (first))
        {
            ++startingWithDigit;
            // The first word, up to the first blank, must contain a slash.
            EXPECT_TRUE (entry.text.upToFirstOccurrenceOf (" ", false, false).containsChar ('/'))
                << "index " << i << ": a digit may only start an interstellar designation";
        }

        withColon += entry.text.containsChar (':') ? 1 : 0;
    }

    EXPECT_EQ (withColon, 3);
    EXPECT_EQ (startingWithDigit, 2);
    EXPECT_TRUE (spaceFacts[12].text.containsChar (':'));
}

// Theory texts read as "Title: body"; "Boson stars: ..." at index 6 has its colon at 11, inside
// the 10 to 35 range.
TEST (SpaceFacts, TheoriesAreATitleAndOneOrTwoSentences)
{
    for (int i = 0; i < 365; ++i)
    {
        const auto& entry = spaceFacts[(size_t) i];

        if (! entry.isTheory)
            continue;

        const auto& text = entry.text;
        const auto colon = text.indexOfChar (':');

        EXPECT_GE (text.length(), 150) << "index " << i;
        EXPECT_LE (text.length(), 294) << "index " << i;
        // ASSERT ends the test on a missing colon, since the lines below read the text at colon +
        // 2.
        ASSERT_GE (colon, 0) << "index " << i << ": no title";
        EXPECT_EQ (colon, text.lastIndexOfChar (':')) << "index " << i << ": a second colon";
        EXPECT_GE (colon, 10) << "index " << i << ": title too short";
        EXPECT_LE (colon, 35) << "index " << i << ": title too long";
        EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (text[0])) << "index " << i;
        EXPECT_EQ (text.substring (colon, colon + 2), ": ") << "index " << i;
        EXPECT_NE (text[colon + 2], ' ') << "index " << i;
        // The final full stop is not counted, so one break here allows two sentences.
        EXPECT_LE (sentenceBreaks (text.substring (colon + 2)), 1) << "index " << i << ": more than two sentences";
    }
}

// Every text must be distinct, index 164 strictly the shortest and 314 strictly the longest, so no
// other text may tie with either length.
TEST (SpaceFacts, SizesAndUniqueness)
{
    std::set<juce::String> seen;
    int factCharacters = 0, theoryCharacters = 0;
    size_t bytes = 0;

    for (int i = 0; i < 365; ++i)
    {
        const auto& entry = spaceFacts[(size_t) i];
        EXPECT_TRUE (seen.insert (entry.text).second) << "index " << i << ": said twice";

        if (i != 164)
        {
            EXPECT_GT (entry.text.length(), spaceFacts[164].text.length()) << "index " << i << ": shorter than the shortest";
        }
        if (i != 314)
        {
            EXPECT_LT (entry.text.length(), spaceFacts[314].text.length()) << "index " << i << ": longer than the longest";
        }

        (entry.isTheory ? theoryCharacters : factCharacters) += entry.text.length();
        bytes += entry.text.getNumBytesAsUTF8();
    }

    EXPECT_EQ (spaceFacts[164].text.length(), 46);
    EXPECT_EQ (spaceFacts[314].text.length(), 294);
    EXPECT_EQ (factCharacters, 30703);
    EXPECT_EQ (theoryCharacters, 11523);
    // The characters sum to 30703 + 11523 = 42226; the two extra bytes come from the two a-acute
    // letters of index 339, two UTF-8 bytes each.
    EXPECT_EQ (bytes, 42228u);
}

TEST (SpaceFacts, QuotedEntriesAndTheOneAccentedText)
{
    struct Quoted { size_t index; bool isTheory; int length; const char* text; };

    const Quoted quoted[] =
    {
        { 0, false, 99, "A black hole formed from stellar collapse can have an event horizon only tens of kilometres across." },
        { 6, true, 178, "Boson stars: hypothetical stars made from bosonic quantum fields could mimic some gravitational effects of black holes without possessing event horizons. None has been confirmed." },
        { 12, false, 95, "A light-year is a distance, not a time: it is how far light travels through vacuum in one year." },
        { 164, false, 46, "Pluto has mountains made largely of water ice." },
        { 321, true, 286, "Quantum immortality: a highly controversial extrapolation of the many-worlds interpretation imagines an observer only subjectively experiencing branches in which they survive. It is not an experimentally established prediction and should not be confused with ordinary quantum mechanics." },
        { 364, false, 71, "Compact dwarf galaxies can pack stars into astonishingly small volumes." },
    };

    for (const auto& q : quoted)
    {
        EXPECT_EQ (spaceFacts[q.index].text, juce::String (q.text)) << "index " << q.index;
        EXPECT_EQ (spaceFacts[q.index].text.length(), q.length) << "index " << q.index;
        EXPECT_EQ (spaceFacts[q.index].isTheory, q.isTheory) << "index " << q.index;
    }

    // The one text outside ASCII is decoded as UTF-8: each accented letter is one character.
    const auto& accented = spaceFacts[339];
    EXPECT_FALSE (accented.isTheory);
    // 121 characters against 123 bytes, one extra byte per accented letter.
    EXPECT_EQ (accented.text.length(), 121);
    EXPECT_EQ (accented.text.getNumBytesAsUTF8(), 123u);

    int accents = 0;
    for (auto p = accented.text.getCharPointer(); ! p.isEmpty(); ++p)
        accents += *p == aAcute ? 1 : 0;
    EXPECT_EQ (accents, 2);

    // Every other text is plain ASCII, one byte per character.
    for (int i = 0; i < 365; ++i)
    {
        if (i != 339)
        {
            EXPECT_EQ (spaceFacts[(size_t) i].text.getNumBytesAsUTF8(), (size_t) spaceFacts[(size_t) i].text.length()) << "index " << i;
        }
    }
}

// In the third case the later text's first run found in text 0 is "gaia charted the stars of the
// whole sky"; the next shared run, starting at "charted", is not reported because the pair already
// holds one.
TEST (SpaceFacts, SharedRunCheckCatchesCopiedWording)
{
    struct Case
    {
        const char* name;
        std::vector<juce::String> texts;
        std::vector<SharedRun> expected;
    };

    const Case cases[] =
    {
        { "copied wording in other case and punctuation",
          { "The Huygens probe landed on Titan in 2005, still a record.",
            "Famously, THE HUYGENS PROBE LANDED ON TITAN, IN 2005." },
          { { 0, 1, "the huygens probe landed on titan in 2005" } } },

        { "seven shared words are not enough",
          { "Luna 9 made the first soft landing on the Moon in 1966.",
            "Venera 7 made the first soft landing on the planet Venus." },
          {} },

        { "a text repeating itself is no pair, and distant indices are named",
          { "Gaia charted the stars of the whole sky from far beyond the Moon.",
            "Twice over: one two three four five six seven eight, one two three four five six seven eight.",
            "From far away Gaia charted the stars of the whole sky from far beyond." },
          { { 0, 2, "gaia charted the stars of the whole sky" } } },
    };

    for (const auto& c : cases)
    {
        const auto found = findSharedRuns (c.texts, sharedRunLength);
        // ASSERT because the loop below indexes expected by found's size.
        ASSERT_EQ (found.size(), c.expected.size()) << c.name;

        for (size_t i = 0; i < found.size(); ++i)
        {
            EXPECT_EQ (found[i].first, c.expected[i].first) << c.name;
            EXPECT_EQ (found[i].second, c.expected[i].second) << c.name;
            EXPECT_EQ (found[i].words, c.expected[i].words) << c.name;
        }
    }
}

TEST (SpaceFacts, NoTwoTextsShareARunOfEightWords)
{
    std::vector<juce::String> texts;

    for (const auto& entry : spaceFacts)
        texts.push_back (entry.text);

    // Each sharing pair is reported as its own failure, so all of them show in one run.
    for (const auto& shared : findSharedRuns (texts, sharedRunLength))
        ADD_FAILURE() << "indices " << shared.first << " and " << shared.second << " share the words '"
                      << shared.words.toStdString() << "'";
}

TEST (DayOfYear, LeapYears)
{
    // The cases cover every branch of the Gregorian rule: divisible by 4, by 100 and by 400.
    const std::pair<int, bool> cases[] = { { 1900, false }, { 2000, true }, { 2023, false },
                                           { 2024, true }, { 2100, false }, { 2400, true } };

    for (const auto& [year, leap] : cases)
        EXPECT_EQ (isLeapYear (year), leap) << year;
}

TEST (DayOfYear, WrapDayIndex)
{
    // Results are non-negative remainders modulo 365: INT_MIN is -(365 * 5883516) - 308, which
    // wraps to 365 - 308 = 57, and INT_MAX leaves 307.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 364, 364 }, { -1, 364 }, { 365, 0 }, { 366, 1 },
                                          { 729, 364 }, { 730, 0 }, { -365, 0 }, { -366, 364 },
                                          { INT_MIN, 57 }, { INT_MAX, 307 } };

    for (const auto& [index, wrapped] : cases)
        EXPECT_EQ (wrapDayIndex (index), wrapped) << index;
}

TEST (DayOfYear, DatesGiveTheirIndices)
{
    struct Case { int year, month, day, index; };

    // Months count from 0; out-of-range months clamp to January or December and days to the
    // month's first or last, so month 5 day -10 gives 1 June, index 31 + 28 + 31 + 30 + 31 = 151.
    const Case cases[] =
    {
        { 2025, 0, 1, 0 },    { 2024, 0, 1, 0 },
        { 2025, 1, 28, 58 },  { 2024, 1, 28, 58 },
        { 2024, 1, 29, 58 },  // 29 February shares 28 February's text
        { 2025, 2, 1, 59 },   { 2024, 2, 1, 59 },
        { 2025, 11, 31, 364 }, { 2024, 11, 31, 364 }, { 2000, 11, 31, 364 },
        // out of range: what juce::Time gives when the date is unknown, and beyond
        { 1970, 0, 0, 0 },    { 2025, -3, 5, 4 },   { 2025, 14, 2, 335 },
        { 2025, 11, 45, 364 }, { 2025, 5, -10, 151 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dayIndexForDate (c.year, c.month, c.day), c.index) << c.year << "-" << c.month << "-" << c.day;

    // Each date of a common year has its own index; a leap year repeats only 58.
    for (const int year : { 2025, 2024 })
    {
        // Counts how many dates of the year land on each index.
        std::vector<int> seen (365, 0);
        const int daysInMonth[] = { 31, isLeapYear (year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

        for (int month = 0; month < 12; ++month)
            for (int day = 1; day <= daysInMonth[month]; ++day)
                ++seen[(size_t) dayIndexForDate (year, month, day)];

        // In 2024 both 28 and 29 February give 58, and 1 March still gives 59, so later dates do
        // not shift.
        for (int index = 0; index < 365; ++index)
            EXPECT_EQ (seen[(size_t) index], isLeapYear (year) && index == 58 ? 2 : 1) << year << " index " << index;
    }
}

TEST (DayOfYear, TodayAndFactForDay)
{
    const auto now = juce::Time::getCurrentTime();
    const auto today = currentDayIndex();
    EXPECT_EQ (today, dayIndexForDate (now.getYear(), now.getMonth(), now.getDayOfMonth()));

    // Addresses are compared, so factForDay must return a reference into spaceFacts, wrapping its
    // index as wrapDayIndex does: INT_MIN again gives 57.
    EXPECT_EQ (&factForDay (-1), &spaceFacts[364]);
    EXPECT_EQ (&factForDay (365), &spaceFacts[0]);
    EXPECT_EQ (&factForDay (42), &spaceFacts[42]);
    EXPECT_EQ (&factForDay (INT_MIN), &spaceFacts[57]);
}
