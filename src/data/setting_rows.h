#pragma once

// The numbered rows of tSetting, each declared here once: the counters that number new rows and
// the settings kept in the database rather than per user. The numbers are part of the file
// format. CSettingSet carries them as its own names (CSettingSet::CounterNew).
struct SettingRows {
    enum : int {
        CounterActivated = 100, // session IDs of booked sessions
        CounterNew = 106,       // session IDs of temporary sessions (also the slots' lock row)
        CounterBlocking = 108,  // session IDs of blocked slots
        PeriodEnd = 110,        // end of the closed financial period (solar date)
        CounterExcList = 112,   // row IDs of the practical exam lists
        CounterTheoList = 114,  // row IDs of the theory exam lists
        CounterPostList = 116,  // row IDs of the post lists
        CounterPlanner = 118,   // row IDs of the planner's meetings (tMeetTime)
        CounterPhoneBook = 120, // row IDs of the phone book
        SchoolIdentity = 130,   // strValue: the school's random identity (calendar UIDs)
        FirstSentence = 150,    // 150..169: the receipt windows' twenty description sentences
        SentenceCount = 20,
    };
};
