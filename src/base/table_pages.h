#pragma once

// The codes of the main window's table pages: the command table lists them with their titles and
// rights, and each subsystem's bindings make and find its page by them.
namespace pages {
constexpr int Students = 1024;
constexpr int Educators = 1028;
constexpr int Employees = 1032;
constexpr int Users = 1048;
constexpr int Journal = 1064;
} // namespace pages
