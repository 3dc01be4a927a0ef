<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Top Chart</source>
        <translation>Top Chart</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>Movies</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>The service did not answer. Please try again.</source>
        <translation>The service did not answer. Please try again.</translation>
    </message>
    <message>
        <source>Feature</source>
        <translation>Feature</translation>
    </message>
    <message>
        <source>Popular</source>
        <translation>Popular</translation>
    </message>
    <message>
        <source>Hot</source>
        <translation>Hot</translation>
    </message>
    <message>
        <source>Top IMDb</source>
        <translation>Top IMDb</translation>
    </message>
    <message>
        <source>TV Series</source>
        <translation>TV Series</translation>
    </message>
    <message>
        <source>TV Show</source>
        <translation>TV Show</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>My List</source>
        <translation>My List</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Sign in to watch, download and rate films</source>
        <translation>Sign in to watch, download and rate films</translation>
    </message>
    <message>
        <source>Link copied</source>
        <translation>Link copied</translation>
    </message>
    <message>
        <source>Share on Facebook</source>
        <translation>Share on Facebook</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Dismiss</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>See more</source>
        <translation>See more</translation>
    </message>
    <message>
        <source>My Recent</source>
        <translation>My Recent</translation>
    </message>
    <message>
        <source>No Film</source>
        <translation>No Film</translation>
    </message>
    <message>
        <source>Receive notification canceled</source>
        <translation>Receive notification canceled</translation>
    </message>
    <message>
        <source>Could not cancel the notification</source>
        <translation>Could not cancel the notification</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>  Popular  </source>
        <translation>  Popular  </translation>
    </message>
    <message>
        <source> Hot </source>
        <translation> Hot </translation>
    </message>
    <message>
        <source>  Top IMDb  </source>
        <translation>  Top IMDb  </translation>
    </message>
    <message>
        <source>  Movie  </source>
        <translation>  Movie  </translation>
    </message>
    <message>
        <source>  TV Series  </source>
        <translation>  TV Series  </translation>
    </message>
    <message>
        <source>  TV Show  </source>
        <translation>  TV Show  </translation>
    </message>
    <message>
        <source> Genres </source>
        <translation> Genres </translation>
    </message>
    <message>
        <source>No internet access. Please check your network</source>
        <translation>No internet access. Please check your network</translation>
    </message>
    <message>
        <source>No result</source>
        <translation>No result</translation>
    </message>
    <message>
        <source>Could not load. Pull down to try again.</source>
        <translation>Could not load. Pull down to try again.</translation>
    </message>
    <message>
        <source>Could not load the catalogue. Check your connection and try again.</source>
        <translation>Could not load the catalogue. Check your connection and try again.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Fan page</source>
        <translation>Fan page</translation>
    </message>
    <message>
        <source>Request a film</source>
        <translation>Request a film</translation>
    </message>
    <message>
        <source>Can't find your film? Tell us.</source>
        <translation>Can't find your film? Tell us.</translation>
    </message>
    <message>
        <source>  Recent  </source>
        <translation>  Recent  </translation>
    </message>
    <message>
        <source>  Favorite  </source>
        <translation>  Favorite  </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Unselect all</source>
        <translation>Unselect all</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Do you want delete films?</source>
        <translation>Do you want to delete these films?</translation>
    </message>
    <message>
        <source>No downloads yet</source>
        <translation>No downloads yet</translation>
    </message>
    <message>
        <source>No films yet</source>
        <translation>No films yet</translation>
    </message>
</context>
</TS>
