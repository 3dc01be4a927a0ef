#pragma once

class AppState;
class Clock;
class CommentCoolDown;
class DLManager;
class GaiTrackManager;
class ImageLoader;
class JXAPIEngineer;
class JXCustomPopoverView;
class JXCustomPopoverViewController;
class JXFacebookHelper;
class JXGetSizeItemHelper;
class JXUserObject;
class JXUserVideoManager;
class LoginState;
class Navigator;
class NetworkPolicy;
class NotificationCenter;
class Shell;

// What a screen is handed by whoever builds it, from the composition root (gui/app)
// down: the shared state, the shell, the navigator and the services the screens use.
// A screen keeps them for its life; they outlive every screen. The clock and the login
// state are the installed ones at each call (a test may swap them).
struct AppSeams
{
    AppState &state;
    Shell &shell;
    Navigator &navigator;

    JXAPIEngineer &api;
    NetworkPolicy &network;
    JXUserObject &user;
    LoginState &login;
    GaiTrackManager &tracker;
    JXFacebookHelper &facebook;
    DLManager &downloads;
    JXUserVideoManager &videos;
    CommentCoolDown &coolDown;
    NotificationCenter &notifications;
    Clock &clock;
    ImageLoader &images;
    JXGetSizeItemHelper &sizes;
    JXCustomPopoverViewController &popover;
    JXCustomPopoverView &popoverView;
};
