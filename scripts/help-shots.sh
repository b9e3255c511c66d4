#!/usr/bin/env bash
# The help's pictures: builds test_app, runs the window-fit test with ZV_SCREENSHOT_DIR set (it
# saves every command's window as fit-<target>-<class>.png) and copies a short list of them into
# resources/help/images under stable names, scaled to at most 900 px wide where ImageMagick's
# convert is installed (copied as they are otherwise).
#   scripts/help-shots.sh [build folder]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=resources/help/images

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j2 --target test_app

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
ZV_SCREENSHOT_DIR="$shots" QT_QPA_PLATFORM=offscreen \
    "$build/tests/test_app" --gtest_filter='NavigatorTest.EveryWindowFitsTheOfficeScreen' >/dev/null 2>&1

# ImageMagick only when it is really there (its version line names it).
scale=0
if convert -version 2>/dev/null | grep -q ImageMagick; then
    scale=1
fi

# stable name <- picture of the test run
pictures=(
    "main-window|fit-page 0-CMainFrame.png"
    "board|fit-students.board-BoardWindow.png"
    "daily-book|fit-sessions.dailyBook-DailyBookWindow.png"
    "receipt|fit-students.receipt-StudentReceiptDialog.png"
    "theory-classes|fit-theory.classes-ClassesWindow.png"
    "exams|fit-theory.exams-ExamMenuDialog.png"
    "month-work|fit-staff.monthWork-MonthWorkWindow.png"
    "documents|fit-staff.documents-DocumentAlertsWindow.png"
    "settings|fit-file.settings-SettingsDialog.png"
    "restore|fit-file.restore-QDialog.png"
)

mkdir -p "$out"
missing=0
for entry in "${pictures[@]}"; do
    name=${entry%%|*}
    from="$shots/${entry#*|}"
    if [ ! -f "$from" ]; then
        echo "missing: ${entry#*|}" >&2
        missing=1
        continue
    fi
    if [ "$scale" = 1 ]; then
        # '900x>' shrinks only pictures wider than 900 px, keeping their proportions.
        convert "$from" -resize '900x>' -strip "$out/$name.png"
    else
        cp "$from" "$out/$name.png"
    fi
    echo "$out/$name.png"
done
exit $missing
