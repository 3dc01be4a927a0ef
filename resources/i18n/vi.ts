<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi">
<context>
    <name>Localizable</name>
    <message>
        <source>Home</source>
        <translation>Trang chủ</translation>
    </message>
    <message>
        <source>Top Chart</source>
        <translation>Bảng xếp hạng</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>Phim</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Thư viện</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Thêm</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Tìm kiếm</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Đồng ý</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Xong</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Lỗi</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Thử lại</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Không có kết nối mạng</translation>
    </message>
    <message>
        <source>The service did not answer. Please try again.</source>
        <translation>Máy chủ không phản hồi. Vui lòng thử lại.</translation>
    </message>
    <message>
        <source>Feature</source>
        <translation>Nổi bật</translation>
    </message>
    <message>
        <source>Popular</source>
        <translation>Phổ biến</translation>
    </message>
    <message>
        <source>Hot</source>
        <translation>Đang hot</translation>
    </message>
    <message>
        <source>Top IMDb</source>
        <translation>Top IMDb</translation>
    </message>
    <message>
        <source>TV Series</source>
        <translation>Phim bộ</translation>
    </message>
    <message>
        <source>TV Show</source>
        <translation>TV Show</translation>
    </message>
    <message>
        <source>Recent</source>
        <translation>Gần đây</translation>
    </message>
    <message>
        <source>My List</source>
        <translation>Danh sách</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Ngoại tuyến</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Ngôn ngữ</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Phiên bản</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Đăng nhập</translation>
    </message>
    <message>
        <source>Sign in to watch, download and rate films</source>
        <translation>Đăng nhập để xem, tải và đánh giá phim</translation>
    </message>
    <message>
        <source>Link copied</source>
        <translation>Đã sao chép liên kết</translation>
    </message>
    <message>
        <source>Share on Facebook</source>
        <translation>Chia sẻ lên Facebook</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Đóng</translation>
    </message>
    <message>
        <source>Genres</source>
        <translation>Thể loại</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Sửa</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Xóa hết</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Gửi</translation>
    </message>
    <message>
        <source>Release to refresh...</source>
        <translation>Thả ra để làm mới...</translation>
    </message>
    <message>
        <source>Pull down to refresh...</source>
        <translation>Kéo xuống để làm mới...</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Đang tải...</translation>
    </message>
    <message>
        <source>Last Updated: %1</source>
        <translation>Cập nhật lần cuối: %1</translation>
    </message>
    <message>
        <source>This film is not available.</source>
        <translation>Phim này hiện không có.</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Bỏ qua</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Cập nhật</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>Phiên bản mới</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Thông báo</translation>
    </message>
    <message>
        <source>See more</source>
        <translation>Xem thêm</translation>
    </message>
    <message>
        <source>My Recent</source>
        <translation>Xem gần đây</translation>
    </message>
    <message>
        <source>No Film</source>
        <translation>Không có phim</translation>
    </message>
    <message>
        <source>Receive notification canceled</source>
        <translation>Đã hủy nhận thông báo</translation>
    </message>
    <message>
        <source>Could not cancel the notification</source>
        <translation>Không thể hủy thông báo</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tất cả</translation>
    </message>
    <message>
        <source>  Popular  </source>
        <translation>  Phổ biến  </translation>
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
        <translation>  Phim lẻ  </translation>
    </message>
    <message>
        <source>  TV Series  </source>
        <translation>  Phim bộ  </translation>
    </message>
    <message>
        <source>  TV Show  </source>
        <translation>  TV Show  </translation>
    </message>
    <message>
        <source> Genres </source>
        <translation> Thể loại </translation>
    </message>
    <message>
        <source>No internet access. Please check your network</source>
        <translation>Không có kết nối mạng. Vui lòng kiểm tra mạng của bạn</translation>
    </message>
    <message>
        <source>No result</source>
        <translation>Không có kết quả</translation>
    </message>
    <message>
        <source>Could not load. Pull down to try again.</source>
        <translation>Không tải được. Kéo xuống để thử lại.</translation>
    </message>
    <message>
        <source>Could not load the catalogue. Check your connection and try again.</source>
        <translation>Không tải được danh mục. Hãy kiểm tra kết nối và thử lại.</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Thử lại</translation>
    </message>
    <message>
        <source>Fan page</source>
        <translation>Trang người hâm mộ</translation>
    </message>
    <message>
        <source>Request a film</source>
        <translation>Yêu cầu phim</translation>
    </message>
    <message>
        <source>Can't find your film? Tell us.</source>
        <translation>Không tìm thấy phim bạn muốn? Hãy cho chúng tôi biết.</translation>
    </message>
    <message>
        <source>  Recent  </source>
        <translation>  Gần đây  </translation>
    </message>
    <message>
        <source>  Favorite  </source>
        <translation>  Yêu thích  </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Chọn tất cả</translation>
    </message>
    <message>
        <source>Unselect all</source>
        <translation>Bỏ chọn tất cả</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Xoá</translation>
    </message>
    <message>
        <source>Do you want delete films?</source>
        <translation>Bạn có muốn xoá các phim đã chọn?</translation>
    </message>
    <message>
        <source>No downloads yet</source>
        <translation>Chưa có phim tải về</translation>
    </message>
    <message>
        <source>No films yet</source>
        <translation>Chưa có phim nào</translation>
    </message>
</context>
</TS>
