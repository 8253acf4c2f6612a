#pragma once

// kompendo-start names, in KOMPENDO_NEW_USER_FOLDER, the folder it has just made for a user's
// data on the user's first start. The program started then says in a window where that data
// lives and which configuration file is in force; later starts (and programs it starts) say
// nothing.
inline constexpr char NewUserFolderVariable[] = "KOMPENDO_NEW_USER_FOLDER";

void ShowFirstStartNotice();
