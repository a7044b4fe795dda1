#pragma once
// What a user sees while a file listing reads many changed files (after the
// Yes to the many-files question): the wait cursor until the listing ends,
// and a window that keeps repainting, with the analyzer link and timers
// served, every 100 files. Keys and clicks wait for the listing's end, so
// nothing the user does runs under it.

void InstallFileListingBusyIndicator();
