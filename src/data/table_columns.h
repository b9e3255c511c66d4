/*
 * Each ZV_COLUMNS_<table>(X) list applies the macro passed as X once per column, in the order
 * written. Each entry gives X the column's name, its type tag and its new-row default, and X
 * decides what the entry becomes. Because the order is the binding order, moving or inserting an
 * entry shifts the position of every later column in the rows and statements built from it. The
 * two student lists hold the same 47 names in different orders, which is why tables.cpp copies
 * student rows by name rather than by position. Every default is 0 except AllowFemale in
 * tEducators and Active in tTimeSheet, which are 1.
 */
#pragma once
// Every table's columns in binding order: X(column, type, default of a new row).
// Types: Long (32-bit), Int (16-bit), Byte (8-bit unsigned), Bool (0 / non-zero), Money (64-bit
// rials), Text (at most 255 characters). These lists are the schema: the row structs, the
// CREATE statements and the bindings are all generated from them.

#define ZV_COLUMNS_tStudents(X)                                                                    \
    X(ID, Long, 0) X(Name, Text, 0) X(Family, Text, 0) X(Tel, Text, 0) X(CellPhone, Text, 0)       \
    X(NeccTel, Text, 0) X(Address, Text, 0) X(IdentyNum, Text, 0) X(IDExpCity, Text, 0)            \
    X(BirthCity, Text, 0) X(BirthDate, Long, 0) X(EduDegree, Text, 0) X(FatherName, Text, 0)       \
    X(Sex, Bool, 0) X(Active, Bool, 0) X(RestAdd, Text, 0) X(RegDate, Long, 0) X(Debit, Money, 0)  \
    X(Credit, Money, 0) X(AmountFee, Money, 0) X(NationalID, Text, 0) X(ZipCode, Text, 0)          \
    X(IndexID, Text, 0) X(RahgoshaID, Text, 0) X(RahgoshaDate, Long, 0) X(AgreeID, Text, 0)        \
    X(AgreeDate, Long, 0) X(URL, Text, 0) X(eMail, Text, 0) X(Married, Bool, 0)                    \
    X(TheoryFee, Money, 0) X(Description, Text, 0) X(PhotoFilePath, Text, 0) X(ClassID, Long, 0)   \
    X(MilitaryStatus, Long, 0) X(AcptTheoryDate, Long, 0) X(AcptEduDate, Long, 0)                  \
    X(AcptHeadEduDate, Long, 0) X(AcptFinalDate, Long, 0) X(TSAllow, Bool, 0)                      \
    X(AcptTheory, Bool, 0) X(AcptEdu, Bool, 0) X(AcptHeadEdu, Bool, 0) X(AcptFinal, Bool, 0)       \
    X(MainEduID, Long, 0) X(ExcRetry, Long, 0) X(TheoRetry, Long, 0)

// The archive's tStudents: the same 47 columns, bound in the archive's own order.
#define ZV_COLUMNS_ArchStudents(X)                                                                 \
    X(ID, Long, 0) X(Name, Text, 0) X(Family, Text, 0) X(Tel, Text, 0) X(CellPhone, Text, 0)       \
    X(NeccTel, Text, 0) X(Address, Text, 0) X(IdentyNum, Text, 0) X(IDExpCity, Text, 0)            \
    X(BirthCity, Text, 0) X(BirthDate, Long, 0) X(EduDegree, Text, 0) X(FatherName, Text, 0)       \
    X(Sex, Bool, 0) X(Active, Bool, 0) X(RestAdd, Text, 0) X(RegDate, Long, 0) X(Debit, Money, 0)  \
    X(Credit, Money, 0) X(AmountFee, Money, 0) X(NationalID, Text, 0) X(ZipCode, Text, 0)          \
    X(IndexID, Text, 0) X(RahgoshaID, Text, 0) X(RahgoshaDate, Long, 0) X(AgreeID, Text, 0)        \
    X(AgreeDate, Long, 0) X(URL, Text, 0) X(eMail, Text, 0) X(Married, Bool, 0)                    \
    X(TheoryFee, Money, 0) X(PhotoFilePath, Text, 0) X(ClassID, Long, 0)                           \
    X(MilitaryStatus, Long, 0) X(AcptTheory, Bool, 0) X(AcptTheoryDate, Long, 0)                   \
    X(TSAllow, Bool, 0) X(AcptEdu, Bool, 0) X(AcptEduDate, Long, 0) X(AcptHeadEdu, Bool, 0)        \
    X(AcptHeadEduDate, Long, 0) X(AcptFinal, Bool, 0) X(AcptFinalDate, Long, 0)                    \
    X(Description, Text, 0) X(MainEduID, Long, 0) X(ExcRetry, Long, 0) X(TheoRetry, Long, 0)

// AllowFemale defaults to 1, so a new educator row starts with it set while every other column
// starts at 0. The four Percent columns typed Byte hold only 0..255, while WorkDirectionPercent is
// a 32-bit Long. The sal columns are Money, 64-bit rials, so pay values never pass through a
// 32-bit type here. CEducatorsSet::IsValueFree checks the ID column of this list.
#define ZV_COLUMNS_tEducators(X)                                                                   \
    X(ID, Long, 0) X(GroupID, Long, 0) X(Name, Text, 0) X(Family, Text, 0) X(Tel, Text, 0)         \
    X(CellPhone, Text, 0) X(IdentyNum, Text, 0) X(FatherName, Text, 0) X(BirthDate, Long, 0)       \
    X(BirthCity, Text, 0) X(Married, Bool, 0) X(EduDegree, Text, 0) X(Address, Text, 0)            \
    X(NeccTel, Text, 0) X(NationalID, Text, 0) X(Sex, Bool, 0) X(EducatorCode, Text, 0)            \
    X(EduCardID, Text, 0) X(EndEduCardDate, Long, 0) X(IntroID, Text, 0)                           \
    X(EmployeeDate, Long, 0) X(InsuranceDate, Long, 0) X(CorporateType, Text, 0)                   \
    X(SocInsuranceID, Text, 0) X(CarType, Text, 0) X(CarColor, Text, 0) X(CarModel, Text, 0)       \
    X(InspectionDate, Long, 0) X(Debit, Money, 0) X(Credit, Money, 0) X(Active, Bool, 0)           \
    X(AmountFee, Money, 0) X(EndWorkDate, Long, 0) X(EndWorkResult, Text, 0) X(eMail, Text, 0)     \
    X(Web, Text, 0) X(salBase, Money, 0) X(salCarExpence, Money, 0) X(salBenzene, Money, 0)        \
    X(salOvertimeWork, Money, 0) X(salReward, Money, 0) X(salyExtend, Money, 0)                    \
    X(salInsurance, Money, 0) X(salTax, Money, 0) X(salFractional, Money, 0)                       \
    X(WarningDate, Long, 0) X(WarningNum, Text, 0) X(SendToLicCenetr, Bool, 0)                     \
    X(WorkDirectionPercent, Long, 0) X(TreatPercent, Byte, 0) X(TrainingPercent, Byte, 0)          \
    X(FirstTimeAcceptPercent, Byte, 0) X(RenewedAcceptPercent, Byte, 0) X(Description, Text, 0)    \
    X(AllowFemale, Bool, 1) X(CarID, Long, 0)

// The person and pay columns resemble tEducators', but some names differ: IDNumber here against
// IdentyNum there, and salExtend here against salyExtend there. A lookup by column name must use
// this list's spelling. There are no car, licence or percent columns, and Label is an extra Text
// column.
#define ZV_COLUMNS_tEmployees(X)                                                                   \
    X(ID, Long, 0) X(Name, Text, 0) X(Family, Text, 0) X(FatherName, Text, 0)                      \
    X(IDNumber, Text, 0) X(BirthDate, Long, 0) X(BirthCity, Text, 0) X(EduDegree, Text, 0)         \
    X(Address, Text, 0) X(Tel, Text, 0) X(CellPhone, Text, 0) X(NeccTel, Text, 0)                  \
    X(ZipCode, Text, 0) X(NationalID, Text, 0) X(Debit, Money, 0) X(Credit, Money, 0)              \
    X(EmployeeDate, Long, 0) X(SocInsuranceDate, Long, 0) X(EndWorkDate, Long, 0)                  \
    X(eMail, Text, 0) X(Web, Text, 0) X(salBase, Money, 0) X(salExtend, Money, 0)                  \
    X(salOvertimeWork, Money, 0) X(salReward, Money, 0) X(salInsurance, Money, 0)                  \
    X(salTax, Money, 0) X(salFractional, Money, 0) X(Description, Text, 0) X(Label, Text, 0)

// UserName is the column CUsersSet::IsValueFree checks. Permission is a Long here, while
// tWorkGroup keeps its Permission as Text, so moving a value between the two needs a conversion.
// EmpID is a Long like the ID of tEmployees.
#define ZV_COLUMNS_tUsers(X)                                                                       \
    X(ID, Long, 0) X(UserName, Text, 0) X(Name, Text, 0) X(Family, Text, 0) X(PW, Text, 0)         \
    X(Permission, Long, 0) X(MemberGroup, Text, 0) X(EmpID, Long, 0) X(Description, Text, 0)

// Only three columns; Permission is Text, capped at 255 characters like every Text column.
#define ZV_COLUMNS_tWorkGroup(X) X(ID, Long, 0) X(Name, Text, 0) X(Permission, Text, 0)

// Every column but the Long ID is Text. The second phone column is spelt NecTel here, unlike
// NeccTel in the person tables, and must be bound by that name.
#define ZV_COLUMNS_tPhoneBook(X)                                                                   \
    X(ID, Long, 0) X(Name, Text, 0) X(Tel, Text, 0) X(NecTel, Text, 0) X(CellPhone, Text, 0)       \
    X(Address, Text, 0)

// Every column but ID is Text, so CarNumber is stored as characters and is never summed or
// compared as a number.
#define ZV_COLUMNS_tCars(X) X(ID, Long, 0) X(Name, Text, 0) X(Color, Text, 0) X(CarNumber, Text, 0)

// TransactID, StartTime and EndTime are 16-bit Int, so their values must stay within
// -32768..32767; the 2000..2999 band that figures.cpp counts as cancelled fits. figures.cpp also
// leaves out rows whose StudentID is 0. Active defaults to 1, so a newly added row starts with it
// set.
#define ZV_COLUMNS_tTimeSheet(X)                                                                   \
    X(ID, Long, 0) X(StudentID, Long, 0) X(EducatorID, Long, 0) X(UserID, Long, 0)                 \
    X(Date, Long, 0) X(Delay, Long, 0) X(TransactID, Int, 0) X(StartTime, Int, 0)                  \
    X(EndTime, Int, 0) X(Description, Text, 0) X(StudentName, Text, 0) X(Active, Bool, 1)

// There is no ID column. figures.cpp sums Amount, a 64-bit Money, as income where InteractType is
// 0 and as expense for any other value. It takes the month from Date read as yyyymmdd.
// InteractResult and OrderType are unsigned Bytes, 0..255.
#define ZV_COLUMNS_tAccounting(X)                                                                  \
    X(Date, Long, 0) X(Time, Long, 0) X(Amount, Money, 0) X(StudentID, Long, 0)                    \
    X(EducatorID, Long, 0) X(EmployeeID, Long, 0) X(UserID, Long, 0) X(InteractResult, Byte, 0)    \
    X(InteractType, Bool, 0) X(OrderType, Byte, 0) X(ReceiptNum, Text, 0) X(Description, Text, 0)  \
    X(Name, Text, 0) X(CarID, Long, 0)

// There is no ID column either. One row carries an educator's Year and Month as Long, each pay
// component as Money, and AmountTrans and SalaryTrans as Bool flags.
#define ZV_COLUMNS_tEduSalary(X)                                                                   \
    X(EducatorID, Long, 0) X(Year, Long, 0) X(Month, Long, 0) X(BaseSalary, Money, 0)              \
    X(CarExpence, Money, 0) X(Benzene, Money, 0) X(OvertimeWork, Money, 0) X(Reward, Money, 0)     \
    X(Extende, Money, 0) X(Insurance, Money, 0) X(Tax, Money, 0) X(Fractional, Money, 0)           \
    X(AmountFee, Money, 0) X(AmountTrans, Bool, 0) X(SalaryTrans, Bool, 0)                         \
    X(AbsenceForfeit, Money, 0)

// Month, Year and Time are 16-bit Int. CWorkTimeSet selects rows by EducatorID, Year and Month,
// and maps a Time of 600, 630, 700 or 730 to a shift kind 0..3. monthRows reads these columns by
// position after zkey, so reordering this list changes what it reads.
#define ZV_COLUMNS_tEduWorkTime(X)                                                                 \
    X(ID, Long, 0) X(EducatorID, Long, 0) X(Month, Int, 0) X(Year, Int, 0) X(Time, Int, 0)         \
    X(Description, Text, 0)

// StartTime, EndTime and Type are 32-bit Long here, unlike the 16-bit times of tTimeSheet. EduName
// is Text.
#define ZV_COLUMNS_tTheorySession(X)                                                               \
    X(ID, Long, 0) X(Active, Bool, 0) X(ClassName, Text, 0) X(Date, Long, 0)                       \
    X(StartTime, Long, 0) X(EndTime, Long, 0) X(Type, Long, 0) X(EduName, Text, 0)

// Status is an unsigned Byte, 0..255. Times and Type are Long as in tTheorySession, and the
// session is referred to by ClassID.
#define ZV_COLUMNS_tStdTheoSession(X)                                                              \
    X(ID, Long, 0) X(StudentID, Long, 0) X(StartTime, Long, 0) X(FinishTime, Long, 0)              \
    X(ClassID, Long, 0) X(EduName, Text, 0) X(Date, Long, 0) X(Type, Long, 0) X(Status, Byte, 0)

// examPasses reads Date, Result and StdSex from here. A non-zero Result counts as a pass, and a
// non-zero StdSex counts under men. Retry is an unsigned Byte.
#define ZV_COLUMNS_tTheoList(X)                                                                    \
    X(ID, Long, 0) X(Date, Long, 0) X(ListName, Text, 0) X(StudentID, Long, 0)                     \
    X(StdName, Text, 0) X(Retry, Byte, 0) X(Result, Bool, 0) X(StdSex, Bool, 0)

// This list shares Date, Result and StdSex, with the same meaning, with tTheoList, so examPasses
// reads both lists in one UNION ALL. It also carries StdFamily, EduSpec and EducatorID.
#define ZV_COLUMNS_tExcList(X)                                                                     \
    X(ID, Long, 0) X(Date, Long, 0) X(ListName, Text, 0) X(StudentID, Long, 0)                     \
    X(StdName, Text, 0) X(StdFamily, Text, 0) X(Retry, Byte, 0) X(Result, Bool, 0)                 \
    X(EduSpec, Text, 0) X(EducatorID, Long, 0) X(StdSex, Bool, 0)

// The post list: students whose licence files are sent by post, one row per student and day.
#define ZV_COLUMNS_tPostList(X)                                                                    \
    X(ID, Long, 0) X(Date, Long, 0) X(StudentID, Long, 0) X(StdName, Text, 0)                      \
    X(StdFamily, Text, 0)

// Type is an unsigned Byte, 0..255, and Date a Long.
#define ZV_COLUMNS_tHolydays(X)                                                                    \
    X(ID, Long, 0) X(Date, Long, 0) X(Type, Byte, 0) X(Description, Text, 0)

// Time and Date, and AlertTime and AlertDate, are Long pairs. Active defaults to 0 here, unlike
// tTimeSheet's Active, which defaults to 1.
#define ZV_COLUMNS_tMeetTime(X)                                                                    \
    X(ID, Long, 0) X(Time, Long, 0) X(Date, Long, 0) X(Subject, Text, 0) X(Description, Text, 0)   \
    X(AlertTime, Long, 0) X(AlertDate, Long, 0) X(Active, Bool, 0)

// intValue is the Long that CSettingSet::NextCounter increments, so a counter is limited to 32
// bits. Rows are found by ID, and ReadSetting takes the first by zkey when several rows share an
// ID.
#define ZV_COLUMNS_tSetting(X) X(ID, Long, 0) X(Name, Text, 0) X(intValue, Long, 0) X(strValue, Text, 0)

// The journal of moves between the main and the archive database (one row a student while a move
// is under way): Direction 1 to the archive, 2 back from it.
#define ZV_COLUMNS_zArchiveMove(X) X(StudentID, Long, 0) X(Direction, Byte, 0)

// The lesson reminders sent (one row a session, by the session's row key): State 1 being sent,
// 2 sent, 3 failed (ExitCode: the program's status, -1 stopped at the time limit, -2 not started).
#define ZV_COLUMNS_zReminder(X)                                                                    \
    X(SessionKey, Money, 0) X(SessionID, Long, 0) X(Date, Long, 0) X(StudentID, Long, 0)           \
    X(Mobile, Text, 0) X(State, Byte, 0) X(ExitCode, Long, 0) X(SentDate, Long, 0)                 \
    X(SentTime, Long, 0) X(Workstation, Text, 0)

// The waiting list: one row a wish of a student for sessions in slots that free up. EducatorIDs
// lists the wanted educators as ",3,7,"; empty means any educator whose CarType is the row's
// (empty CarType too: any educator). Weekdays: bit 0 Saturday .. bit 6 Friday; Positions: bit 0
// position 1 .. bit 7 position 8 (0 in either: any). FromDate..ToDate bound the slot's date (0:
// open). Remaining counts down from Wanted as sessions are booked; WishDate and WishTime order
// the list.
#define ZV_COLUMNS_tWaitList(X)                                                                    \
    X(ID, Long, 0) X(StudentID, Long, 0) X(EducatorIDs, Text, 0) X(CarType, Text, 0)               \
    X(Weekdays, Long, 0) X(Positions, Long, 0) X(FromDate, Long, 0) X(ToDate, Long, 0)             \
    X(Wanted, Long, 0) X(Remaining, Long, 0) X(Description, Text, 0) X(WishDate, Long, 0)          \
    X(WishTime, Long, 0) X(UserID, Long, 0)
