<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Exit full screen</source>
        <translation>Exit full screen</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Full screen</translation>
    </message>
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
        <source>The previous account's data could not be cleared from this device. It will be cleared at the next launch.</source>
        <translation>The previous account's data could not be cleared from this device. It will be cleared at the next launch.</translation>
    </message>
    <message>
        <source>Rate and Comment</source>
        <translation>Rate and Comment</translation>
    </message>
    <message>
        <source>I really hate it</source>
        <translation>I really hate it</translation>
    </message>
    <message>
        <source>I hate it</source>
        <translation>I hate it</translation>
    </message>
    <message>
        <source>It's good</source>
        <translation>It's good</translation>
    </message>
    <message>
        <source>I like it</source>
        <translation>I like it</translation>
    </message>
    <message>
        <source>I love it</source>
        <translation>I love it</translation>
    </message>
    <message>
        <source>Comment by %@</source>
        <translation>Comment by %@</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>Post</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Write a comment...</source>
        <translation>Write a comment...</translation>
    </message>
    <message>
        <source>Replied</source>
        <translation>replies</translation>
    </message>
    <message>
        <source>Reply Comment</source>
        <translation>Reply Comment</translation>
    </message>
    <message>
        <source>Comment must be equal to 3 characters</source>
        <translation>Comment must be equal to 3 characters</translation>
    </message>
    <message>
        <source>Comment must be less than 250 characters</source>
        <translation>Comment must be less than 250 characters</translation>
    </message>
    <message>
        <source>Your comment had been sent</source>
        <translation>Your comment had been sent</translation>
    </message>
    <message>
        <source>Can not comment in this time.</source>
        <translation>Can not comment in this time.</translation>
    </message>
    <message>
        <source>Can not post your comment. Please check your network</source>
        <translation>Can not post your comment. Please check your network</translation>
    </message>
    <message>
        <source>You are not login</source>
        <translation>You are not login</translation>
    </message>
    <message>
        <source>Please login to like this comment</source>
        <translation>Please login to like this comment</translation>
    </message>
    <message>
        <source>Please login to post comment</source>
        <translation>Please login to post comment</translation>
    </message>
    <message>
        <source>You need login to rate this film</source>
        <translation>You need login to rate this film</translation>
    </message>
    <message>
        <source>LOGIN</source>
        <translation>LOGIN</translation>
    </message>
    <message>
        <source>Login Facebook</source>
        <translation>Login Facebook</translation>
    </message>
    <message>
        <source>Login Gmail</source>
        <translation>Login Gmail</translation>
    </message>
    <message>
        <source>Username/Email</source>
        <translation>Username/Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Signing in...</translation>
    </message>
    <message>
        <source>Continue in your browser to sign in with Google</source>
        <translation>Continue in your browser to sign in with Google</translation>
    </message>
    <message>
        <source>Continue in your browser to sign in with Facebook</source>
        <translation>Continue in your browser to sign in with Facebook</translation>
    </message>
    <message>
        <source>Could not reach the service. Please try again</source>
        <translation>Could not reach the service. Please try again</translation>
    </message>
    <message>
        <source>No web browser could be opened to sign in</source>
        <translation>No web browser could be opened to sign in</translation>
    </message>
    <message>
        <source>Sign-in was cancelled in the browser</source>
        <translation>Sign-in was cancelled in the browser</translation>
    </message>
    <message>
        <source>Sign-in failed. Please try again</source>
        <translation>Sign-in failed. Please try again</translation>
    </message>
    <message>
        <source>Login success</source>
        <translation>Login success</translation>
    </message>
    <message>
        <source>Complete your profile</source>
        <translation>Complete your profile</translation>
    </message>
    <message>
        <source>Update user info fail!</source>
        <translation>Update user info fail!</translation>
    </message>
    <message>
        <source>Update user info success!</source>
        <translation>Update user info success!</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>Display name</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Expired-1</source>
        <translation>Expired-1</translation>
    </message>
    <message>
        <source>User Info</source>
        <translation>User Info</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Your saved data comes from a newer version of the app. Update the app to use it.</source>
        <translation>Your saved data comes from a newer version of the app. Update the app to use it.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>Created Date</source>
        <translation>Created Date</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Do you want to logout?</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Feed back</source>
        <translation>Feed back</translation>
    </message>
    <message>
        <source>Only play with wifi</source>
        <translation>Only play with wifi</translation>
    </message>
    <message>
        <source>Gesture</source>
        <translation>Gesture</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Clear cache</translation>
    </message>
    <message>
        <source>Cache cleared</source>
        <translation>Cache cleared</translation>
    </message>
    <message>
        <source>Some files could not be deleted</source>
        <translation>Some files could not be deleted</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>Film title</source>
        <translation>Film title</translation>
    </message>
    <message>
        <source>Tell us about the film (at least 6 characters)</source>
        <translation>Tell us about the film (at least 6 characters)</translation>
    </message>
    <message>
        <source>Write your feedback here</source>
        <translation>Write your feedback here</translation>
    </message>
    <message>
        <source>The page could not be loaded.</source>
        <translation>The page could not be loaded.</translation>
    </message>
    <message>
        <source>PERSONAL</source>
        <translation>PERSONAL</translation>
    </message>
    <message>
        <source>SYSTEM</source>
        <translation>SYSTEM</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>ABOUT</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>Account Infomation</source>
        <translation>Account Infomation</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>Rate Us!</source>
        <translation>Rate Us!</translation>
    </message>
    <message>
        <source>Infomation &amp; Code</source>
        <translation>Infomation &amp; Code</translation>
    </message>
    <message>
        <source>Fanpage</source>
        <translation>Fanpage</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Not available</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>The history could not be loaded.</source>
        <translation>The history could not be loaded.</translation>
    </message>
    <message>
        <source>No transactions yet</source>
        <translation>No transactions yet</translation>
    </message>
    <message>
        <source>Step 1: Choose package</source>
        <translation>Step 1: Choose package</translation>
    </message>
    <message>
        <source>day</source>
        <translation>day</translation>
    </message>
    <message>
        <source>Step 2: Choose payment</source>
        <translation>Step 2: Choose payment</translation>
    </message>
    <message>
        <source>Step 3: Payment</source>
        <translation>Step 3: Payment</translation>
    </message>
    <message>
        <source>Mobile Card</source>
        <translation>Mobile Card</translation>
    </message>
    <message>
        <source>Banking</source>
        <translation>Banking</translation>
    </message>
    <message>
        <source>Payment is not available here.</source>
        <translation>Payment is not available here.</translation>
    </message>
    <message>
        <source>Giftcode</source>
        <translation>Giftcode</translation>
    </message>
    <message>
        <source>Enter your giftcode</source>
        <translation>Enter your giftcode</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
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
    <message>
        <source>Films</source>
        <translation>Films</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Could not load data</source>
        <translation>Could not load data</translation>
    </message>
    <message>
        <source>%1 comments</source>
        <translation>%1 comments</translation>
    </message>
    <message>
        <source>Actor</source>
        <translation>Actor</translation>
    </message>
    <message>
        <source>Add to downloads</source>
        <translation>Add to downloads</translation>
    </message>
    <message>
        <source>Add to favorite</source>
        <translation>Add to favorite</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Bình luận quá nhanh. Vui lòng đợi sau 30s</source>
        <translation>You are commenting too fast. Please wait 30s</translation>
    </message>
    <message>
        <source>Can not connect to server. Please check your network</source>
        <translation>Can not connect to server. Please check your network</translation>
    </message>
    <message>
        <source>Can not connect to server. Please check your network or change other server</source>
        <translation>Can not connect to server. Please check your network or change other server</translation>
    </message>
    <message>
        <source>Can not load your information</source>
        <translation>Can not load your information</translation>
    </message>
    <message>
        <source>Can not play video</source>
        <translation>Can not play video</translation>
    </message>
    <message>
        <source>Can not play video. Please try again later</source>
        <translation>Can not play video. Please try again later</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Country</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detail</translation>
    </message>
    <message>
        <source>Director</source>
        <translation>Director</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Download Fail. Could not load data!</source>
        <translation>Download Fail. Could not load data!</translation>
    </message>
    <message>
        <source>Download success</source>
        <translation>Download success</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Engsub</source>
        <translation>Engsub</translation>
    </message>
    <message>
        <source>Episode</source>
        <translation>Episode</translation>
    </message>
    <message>
        <source>Episode %1/%2</source>
        <translation>Episode %1/%2</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>Episodes</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>Genres</translation>
    </message>
    <message>
        <source>Go to 'More-&gt;Setting' to config your setting</source>
        <translation>Go to 'More-&gt;Setting' to config your setting</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Last Updated: %1</source>
        <translation>Last Updated: %1</translation>
    </message>
    <message>
        <source>Less</source>
        <translation>Less</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Network error</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>New app version is available on the Appstore</source>
        <translation>New app version is available on the Appstore</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Notify me</source>
        <translation>Notify me</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Pull down to refresh...</source>
        <translation>Pull down to refresh...</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message>
        <source>Receive notification when new episode or HD</source>
        <translation>Receive notification when new episode or HD</translation>
    </message>
    <message>
        <source>Registed Notification Films</source>
        <translation>Registed Notification Films</translation>
    </message>
    <message>
        <source>Release to refresh...</source>
        <translation>Release to refresh...</translation>
    </message>
    <message>
        <source>Remove from favorite</source>
        <translation>Remove from favorite</translation>
    </message>
    <message>
        <source>Season</source>
        <translation>Season</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Setting Application</source>
        <translation>Setting Application</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>Subtitle</translation>
    </message>
    <message>
        <source>Suggestion</source>
        <translation>Suggestion</translation>
    </message>
    <message>
        <source>Tevra</source>
        <translation>Tevra</translation>
    </message>
    <message>
        <source>Tevra không hỗ trợ download phim này!</source>
        <translation>Tevra does not support downloading this film!</translation>
    </message>
    <message>
        <source>The network is too slow. Please check your network</source>
        <translation>The network is too slow. Please check your network</translation>
    </message>
    <message>
        <source>The trailer could not be opened in a browser</source>
        <translation>The trailer could not be opened in a browser</translation>
    </message>
    <message>
        <source>The trailer opens in your browser</source>
        <translation>The trailer opens in your browser</translation>
    </message>
    <message>
        <source>This film has no trailer</source>
        <translation>This film has no trailer</translation>
    </message>
    <message>
        <source>This film is not available.</source>
        <translation>This film is not available.</translation>
    </message>
    <message>
        <source>This is the first episode</source>
        <translation>This is the first episode</translation>
    </message>
    <message>
        <source>This is the newest episode</source>
        <translation>This is the newest episode</translation>
    </message>
    <message>
        <source>Trailer</source>
        <translation>Trailer</translation>
    </message>
    <message>
        <source>Update new version</source>
        <translation>Update new version</translation>
    </message>
    <message>
        <source>Vietsub</source>
        <translation>Vietsub</translation>
    </message>
    <message>
        <source>Voice-over</source>
        <translation>Voice-over</translation>
    </message>
    <message>
        <source>Writer</source>
        <translation>Writer</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>You are not using wifi</source>
        <translation>You are not using wifi</translation>
    </message>
    <message>
        <source>You need login to download</source>
        <translation>You need login to download</translation>
    </message>
    <message>
        <source>You need login to favorite</source>
        <translation>You need login to favorite</translation>
    </message>
    <message>
        <source>You need login to play</source>
        <translation>You need login to play</translation>
    </message>
    <message>
        <source>You need login to receive notifications</source>
        <translation>You need login to receive notifications</translation>
    </message>
    <message>
        <source>read more</source>
        <translation>read more</translation>
    </message>
    <message>
        <source>Đang tải tập phim này!</source>
        <translation>This episode is already downloading!</translation>
    </message>
    <message>
        <source>The service could not complete the request. Please try again later</source>
        <translation>The service could not complete the request. Please try again later</translation>
    </message>
    <message>
        <source>Update the app to continue</source>
        <translation>Update the app to continue</translation>
    </message>
    <message>
        <source>Download interrupted. Press download to continue where it stopped.</source>
        <translation>Download interrupted. Press download to continue where it stopped.</translation>
    </message>
    <message>
        <source>The disk is full. Free at least %1MB to finish the download.</source>
        <translation>The disk is full. Free at least %1MB to finish the download.</translation>
    </message>
    <message>
        <source>The data on this device was damaged and has been reset.</source>
        <translation>The data on this device was damaged and has been reset.</translation>
    </message>
    <message>
        <source>Nothing can be saved on this device.</source>
        <translation>Nothing can be saved on this device.</translation>
    </message>
    <message>
        <source>The file is larger than this system allows.</source>
        <translation>The file is larger than this system allows.</translation>
    </message>
    <message>
        <source>Could not load the genres. Open the menu again to try again.</source>
        <translation>Could not load the genres. Open the menu again to try again.</translation>
    </message>
    <message>
        <source>Signing in, please wait</source>
        <translation>Signing in, please wait</translation>
    </message>
    <message>
        <source>Please enter your user name</source>
        <translation>Please enter your user name</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Please enter your password</translation>
    </message>
    <message>
        <source>Profile updated</source>
        <translation>Profile updated</translation>
    </message>
    <message>
        <source>Updating, please wait</source>
        <translation>Updating, please wait</translation>
    </message>
    <message>
        <source>The display name needs at least 6 characters</source>
        <translation>The display name needs at least 6 characters</translation>
    </message>
    <message>
        <source>The user name &quot;%1&quot; needs at least 6 characters</source>
        <translation>The user name &quot;%1&quot; needs at least 6 characters</translation>
    </message>
    <message>
        <source>The password needs at least 6 characters and no special characters</source>
        <translation>The password needs at least 6 characters and no special characters</translation>
    </message>
    <message>
        <source>Please enter your email</source>
        <translation>Please enter your email</translation>
    </message>
    <message>
        <source>The email address is not valid</source>
        <translation>The email address is not valid</translation>
    </message>
    <message>
        <source>Clearing the cache deletes every downloaded film. Do you want to clear the cache?</source>
        <translation>Clearing the cache deletes every downloaded film. Do you want to clear the cache?</translation>
    </message>
    <message>
        <source>Films downloading</source>
        <translation>Films downloading</translation>
    </message>
    <message>
        <source>Please enter the title of your request</source>
        <translation>Please enter the title of your request</translation>
    </message>
    <message>
        <source>Please describe your request in at least 6 characters</source>
        <translation>Please describe your request in at least 6 characters</translation>
    </message>
    <message>
        <source>The request is too long, please shorten it</source>
        <translation>The request is too long, please shorten it</translation>
    </message>
    <message>
        <source>Connection error, please try again later</source>
        <translation>Connection error, please try again later</translation>
    </message>
    <message>
        <source>Your request has been received.</source>
        <translation>Your request has been received.</translation>
    </message>
    <message>
        <source>The comment is too long, please shorten it</source>
        <translation>The comment is too long, please shorten it</translation>
    </message>
    <message>
        <source>So good!</source>
        <translation>So good!</translation>
    </message>
    <message>
        <source>Loading the film</source>
        <translation>Loading the film</translation>
    </message>
    <message>
        <source>Loading the next episode</source>
        <translation>Loading the next episode</translation>
    </message>
    <message>
        <source>Lỗi vui lòng tải tập khác</source>
        <translation>Something went wrong. Please choose another episode</translation>
    </message>
    <message>
        <source>%1 VND</source>
        <translation>%1 VND</translation>
    </message>
    <message>
        <source>Việt subtitle</source>
        <translation>Vietnamese subtitle</translation>
    </message>
    <message>
        <source>En Subtitle</source>
        <translation>English subtitle</translation>
    </message>
    <message>
        <source>Could not load more films. Scroll down to try again.</source>
        <translation>Could not load more films. Scroll down to try again.</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Mail body null</source>
        <translation>Mail body null</translation>
    </message>
    <message>
        <source>You have not set up any email account to send email.</source>
        <translation>You have not set up any email account to send email.</translation>
    </message>
    <message>
        <source>waiting...</source>
        <translation>waiting...</translation>
    </message>
</context>
</TS>
