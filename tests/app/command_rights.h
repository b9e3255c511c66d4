/*
 * Builds the table that tests use to check each guarded command target against the rights
 * catalogue's description of the right it must ask for. Each call fills a new hash from a fixed
 * array of target/text pairs. The tests treat a target missing from the hash as one that should
 * need no right. They also treat a hash entry that no command carries as a failure.
 */
#pragma once
#include <QHash>
#include <QString>
#include <utility>

// For each guarded command target, the rights catalogue's own words for the right it must ask
// for. Written from the catalogue, not from the command table, so that the tests comparing the
// two catch a command moved to a neighbouring right.
inline QHash<QString, QString> expectedRightTexts()
{
    QHash<QString, QString> rightText;
    // Several targets share one text. For example, file.backup and file.restore both map to the
    // backup text, so both must ask for the single right the catalogue describes that way. The
    // refusal test looks up each text in the catalogue and requires exactly one match.
    const std::pair<const char *, const char16_t *> cases[] = {
        {"accounting.creditors", u"آموزشگاه - نمایش جدول هنرجویان بستانکار"},
        {"accounting.debtors", u"آموزشگاه - نمایش جدول هنرجویان بدهکار"},
        {"accounting.educatorPayment", u"مربی - پرداختی"},
        {"accounting.instituteReceipt", u"آموزشگاه - پرداختی و دریافتی"},
        {"accounting.periodEnd", u"آموزشگاه - تعریف پایان دوره مالی"},
        {"educators.board", u"مربی - نمایش برنامه کار"},
        {"educators.delete", u"مربی - حذف"},
        {"educators.edit", u"مربی - تغییر مشخصات"},
        {"educators.hire", u"مربی - استخدام"},
        {"educators.info", u"مربی - نمایش مشخصات"},
        {"educators.performance", u"مربی - نمایش عملکرد"},
        {"educators.salary", u"مربی - تعیین پارامترهای حقوق و دستمزد"},
        {"educators.search", u"مربی - جستجو"},
        {"employees.delete", u"کارمند - حذف"},
        {"employees.edit", u"کارمند - تغییر"},
        {"employees.hire", u"کارمند - استخدام"},
        {"employees.payment", u"کارمند - پرداختی"},
        {"employees.salary", u"کارمند - حقوق و دستمزد"},
        {"audit.trail", u"سابقه تغییرات"},
        {"figures.charts", u"نمودارها"},
        {"file.archive", u"بایگانی"},
        {"file.backup", u"پشتیبان گیری"},
        {"file.restore", u"پشتیبان گیری"},
        {"file.balanceUpdate", u"بهنگام سازی"},
        {"file.editor", u"ویرایشگر"},
        {"file.logOff", u"خروج موقت"},
        {"file.settings", u"تنظیمات"},
        {"institute.cars", u"آموزشگاه - تعریف و دسترسی به مشخصات خودروها"},
        {"institute.recall", u"آموزشگاه - فراخوانی مربیان"},
        {"institute.statistics", u"آموزشگاه - نمایش اطلاعات آماری و مالی"},
        {"journal.general", u"آموزشگاه - نمایش دفتر کل"},
        {"journal.paid", u"آموزشگاه - نمایش دفتر پرداختی ها"},
        {"journal.received", u"آموزشگاه - نمایش دفتر دریافتی ها"},
        {"sessions.board", u"انتخاب ساعت - نمایش انتخاب ساعت هنرجو"},
        {"sessions.dailyBook", u"انتخاب ساعت - نمایش انتخاب ساعت هنرجو"},
        {"sessions.dailyProgramme", u"انتخاب ساعت - نمایش انتخاب ساعت هنرجو"},
        {"sessions.educatorSessions", u"مربی - نمایش جلسات"},
        {"sessions.shifts", u"مربی - تعیین شیفت ماهانه"},
        {"sessions.studentSessions", u"هنرجو - نمایش جلسات"},
        {"sessions.workReport", u"آموزشگاه - کارکرد مربیان"},
        {"outreach.reminders", u"یادآوری جلسات"},
        {"waiting.list", u"لیست انتظار"},
        {"staff.documents", u"مربی - نمایش جدول"},
        {"staff.monthWork", u"آموزشگاه - کارکرد مربیان"},
        {"staff.periodicItems", u"مربی - نمایش کسورات دورهای"},
        {"students.board", u"انتخاب ساعت - نمایش انتخاب ساعت هنرجو"},
        {"students.delete", u"هنرجو - حذف"},
        {"students.edit", u"هنرجو - تغییر"},
        {"students.fees", u"تنظیمات"},
        {"students.info", u"هنرجو - مشخصات"},
        {"students.receipt", u"هنرجو - دریافتی"},
        {"students.register", u"هنرجو - ثبت نام"},
        {"students.search", u"هنرجو - جستجو"},
        {"students.status", u"هنرجو - وضعیت هنرجو"},
        {"students.theory", u"هنرجو - تئوری و آزمون"},
        {"theory.acceptance", u"آموزشگاه - نمایش اطلاعات آماری و مالی"},
        {"theory.classes", u"آموزشگاه - تعریف کلاس های تئوری"},
        {"theory.educatorEvaluation", u"آموزشگاه - نمایش اطلاعات آماری و مالی"},
        {"theory.exams", u"آموزشگاه - فهرست آزمونها"},
        {"theory.instituteEvaluation", u"آموزشگاه - نمایش اطلاعات آماری و مالی"},
        {"tools.monthCalendar", u"تقویم"},
        {"users.create", u"کاربر - ایجاد"},
        {"users.delete", u"کاربر - حذف"},
        {"users.edit", u"کاربر - تغییر"},
        {"users.workGroups", u"کاربر - گروه کاری"},
        {"view.holidays", u"تقویم"},
        {"view.notes", u"یادداشت"},
        {"view.phoneBook", u"دفترچه تلفن"},
        {"view.planner", u"برنامه ریزی"},
    };
    // Targets are plain ASCII, so QLatin1String reads them as they are. fromUtf16 reads each u""
    // literal up to its terminating null, keeping the Persian text exact for comparison with the
    // catalogue's description.
    for (const auto &[target, text] : cases)
        rightText.insert(QLatin1String(target), QString::fromUtf16(text));
    // The hash is returned by value, so each test gets its own copy and can hold it as const.
    return rightText;
}
