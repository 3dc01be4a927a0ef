#pragma once

// The settings screen's "clear cache": stops every transfer and empties the download
// queue first, then removes everything in the documents folder and the download
// rows. Touches nothing outside the data root's documents folder.
class CacheCleaner
{
public:
    struct Result
    {
        int removed = 0; // items of the documents folder removed
        int failed = 0; // items that could not be removed (logged, skipped)
        int rows = 0; // download rows deleted
    };

    static Result clearCache();
};
