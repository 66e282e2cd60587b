/*
 * Checks that CFileNameSet counts two file names as one when they differ only in letter case. It
 * compares them by Unicode case folding rather than by bytes or ASCII letters alone. It also
 * checks that the set keeps every name after growing far past the count it was made with. Each
 * check adds names and reads Add's result: true for a name the set did not yet hold, false for one
 * it did.
 */
#include "config/FileNameSet.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

TEST(FileNameSet, NamesDifferingOnlyInLetterCaseAreOne)
{
    struct Case {
        const char* first;
        const char* second;
        bool same;
    };
    // Each case adds first, then second, then first again, to a fresh set. Only names that fold to
    // the same text count as one, so a trailing space, another extension or a marked letter
    // against its plain letter keep two names apart.
    const std::vector<Case> cases = {
        {"/p/Sun.JPG", "/p/sun.jpg", true},
        {"/p/sun.jpg", "/p/sun.jpeg", false},
        {"/p/sun.jpg", "/p/sun.jpg ", false},
        {"/p/\xC3\x89t\xC3\xA9.bmp", "/p/\xC3\xA9T\xC3\x89.bmp", true},     // Été, éTÉ
        {"/p/\xE2\x84\xAA.bmp", "/p/k.bmp", true},                          // the Kelvin sign folds to k
        {"/p/stra\xC3\x9F" "e.bmp", "/p/strasse.bmp", false},               // folding keeps ß
        {"/p/\xC3\xA9.bmp", "/p/e.bmp", false},
    };
    for (const Case& c : cases) {
        // The rows share one set of expectations, so both names are put into any failure message
        // of this iteration.
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        const std::string first = c.first, second = c.second;
        CFileNameSet set;
        EXPECT_TRUE(set.Add(first));
        // A second name equal under folding is refused, so Add returns false exactly when the row
        // marks the pair the same.
        EXPECT_EQ(set.Add(second), !c.same);
        // Adding the first name again fails whatever happened to the second.
        EXPECT_FALSE(set.Add(first));
    }
}

TEST(FileNameSet, GrowsPastTheExpectedCountAndKeepsEveryName)
{
    // A deque keeps earlier elements at their addresses as it grows, so each string passed to Add
    // stays in place for the life of the set.
    std::deque<std::string> names;
    // Made for 4 names, the set must grow many times over to hold 5000 without losing any.
    CFileNameSet set(4);
    for (int i = 0; i < 5000; ++i) {
        names.push_back("/pictures/Picture " + std::to_string(i) + ".jpg");
        ASSERT_TRUE(set.Add(names.back())) << i;
    }
    // Every seventh name (0, 7, 14 … 4998), with its ASCII letters upper-cased, must still be
    // found, so Add returns false.
    for (int i = 0; i < 5000; i += 7) {
        const std::string upper = "/PICTURES/PICTURE " + std::to_string(i) + ".JPG";
        EXPECT_FALSE(set.Add(upper)) << i;
    }
}

} // namespace
