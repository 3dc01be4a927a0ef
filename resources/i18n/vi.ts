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
        <source>Episode</source>
        <translation>Tập</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Thời lượng</translation>
    </message>
    <message>
        <source>Vietsub</source>
        <translation>Phụ đề Việt</translation>
    </message>
    <message>
        <source>Voice-over</source>
        <translation>Thuyết minh</translation>
    </message>
    <message>
        <source>Engsub</source>
        <translation>Phụ đề Anh</translation>
    </message>
    <message>
        <source>Actor</source>
        <translation>Diễn viên</translation>
    </message>
    <message>
        <source>Director</source>
        <translation>Đạo diễn</translation>
    </message>
    <message>
        <source>Writer</source>
        <translation>Biên kịch</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Thể loại</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Năm</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Quốc gia</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Thông tin</translation>
    </message>
    <message>
        <source>read more</source>
        <translation>xem thêm</translation>
    </message>
    <message>
        <source>Less</source>
        <translation>Thu gọn</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Chi tiết</translation>
    </message>
    <message>
        <source>Season</source>
        <translation>Phần</translation>
    </message>
    <message>
        <source>Suggestion</source>
        <translation>Gợi ý</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Tải về</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>Đã tải</translation>
    </message>
    <message>
        <source>Notify me</source>
        <translation>Báo tập mới</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Chia sẻ</translation>
    </message>
    <message>
        <source>Trailer</source>
        <translation>Trailer</translation>
    </message>
    <message>
        <source>%1 comments</source>
        <translation>%1 bình luận</translation>
    </message>
    <message>
        <source>Episode %1/%2</source>
        <translation>Tập %1/%2</translation>
    </message>
    <message>
        <source>Add to favorite</source>
        <translation>Đã thêm vào danh sách</translation>
    </message>
    <message>
        <source>Remove from favorite</source>
        <translation>Đã bỏ khỏi danh sách</translation>
    </message>
    <message>
        <source>Receive notification when new episode or HD</source>
        <translation>Bạn sẽ nhận thông báo khi có tập mới hoặc bản HD</translation>
    </message>
    <message>
        <source>You need login to favorite</source>
        <translation>Bạn cần đăng nhập để lưu phim</translation>
    </message>
    <message>
        <source>You need login to receive notifications</source>
        <translation>Bạn cần đăng nhập để nhận thông báo</translation>
    </message>
    <message>
        <source>You need login to play</source>
        <translation>Bạn cần đăng nhập để xem phim</translation>
    </message>
    <message>
        <source>You need login to download</source>
        <translation>Bạn cần đăng nhập để tải phim</translation>
    </message>
    <message>
        <source>Can not connect to server. Please check your network</source>
        <translation>Không kết nối được máy chủ. Vui lòng kiểm tra mạng</translation>
    </message>
    <message>
        <source>Network error</source>
        <translation>Lỗi mạng</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Toàn màn hình</translation>
    </message>
    <message>
        <source>Exit full screen</source>
        <translation>Thoát toàn màn hình</translation>
    </message>
    <message>
        <source>Can not play video</source>
        <translation>Không phát được phim</translation>
    </message>
    <message>
        <source>Can not play video. Please try again later</source>
        <translation>Không phát được phim. Vui lòng thử lại sau</translation>
    </message>
    <message>
        <source>You are not using wifi</source>
        <translation>Bạn không dùng Wi-Fi</translation>
    </message>
    <message>
        <source>Go to 'More-&gt;Setting' to config your setting</source>
        <translation>Vào 'Thêm-&gt;Cài đặt' để đổi cài đặt</translation>
    </message>
    <message>
        <source>This film has no trailer</source>
        <translation>Phim này chưa có trailer</translation>
    </message>
    <message>
        <source>The previous account's data could not be cleared from this device. It will be cleared at the next launch.</source>
        <translation>Không xoá được dữ liệu của tài khoản trước trên máy này. Dữ liệu sẽ được xoá ở lần mở ứng dụng sau.</translation>
    </message>
    <message>
        <source>Rate and Comment</source>
        <translation>Đánh giá và bình luận</translation>
    </message>
    <message>
        <source>I really hate it</source>
        <translation>Rất tệ</translation>
    </message>
    <message>
        <source>I hate it</source>
        <translation>Tệ</translation>
    </message>
    <message>
        <source>It's good</source>
        <translation>Khá hay</translation>
    </message>
    <message>
        <source>I like it</source>
        <translation>Hay</translation>
    </message>
    <message>
        <source>I love it</source>
        <translation>Rất hay</translation>
    </message>
    <message>
        <source>Comment by %@</source>
        <translation>Bình luận bởi %@</translation>
    </message>
    <message>
        <source>Post</source>
        <translation>Gửi</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Bình luận</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Bình luận</translation>
    </message>
    <message>
        <source>Write a comment...</source>
        <translation>Viết bình luận...</translation>
    </message>
    <message>
        <source>Replied</source>
        <translation>trả lời</translation>
    </message>
    <message>
        <source>Reply Comment</source>
        <translation>Trả lời bình luận</translation>
    </message>
    <message>
        <source>Comment must be equal to 3 characters</source>
        <translation>Bình luận phải có ít nhất 3 ký tự</translation>
    </message>
    <message>
        <source>Comment must be less than 250 characters</source>
        <translation>Bình luận không được quá 250 ký tự</translation>
    </message>
    <message>
        <source>Your comment had been sent</source>
        <translation>Bình luận của bạn đã được gửi</translation>
    </message>
    <message>
        <source>Can not comment in this time.</source>
        <translation>Không thể bình luận lúc này.</translation>
    </message>
    <message>
        <source>Can not post your comment. Please check your network</source>
        <translation>Không gửi được bình luận. Vui lòng kiểm tra kết nối mạng</translation>
    </message>
    <message>
        <source>You are not login</source>
        <translation>Bạn chưa đăng nhập</translation>
    </message>
    <message>
        <source>Please login to like this comment</source>
        <translation>Vui lòng đăng nhập để thích bình luận này</translation>
    </message>
    <message>
        <source>Please login to post comment</source>
        <translation>Vui lòng đăng nhập để bình luận</translation>
    </message>
    <message>
        <source>You need login to rate this film</source>
        <translation>Bạn cần đăng nhập để đánh giá phim này</translation>
    </message>
    <message>
        <source>LOGIN</source>
        <translation>ĐĂNG NHẬP</translation>
    </message>
    <message>
        <source>Login Facebook</source>
        <translation>Đăng nhập Facebook</translation>
    </message>
    <message>
        <source>Login Gmail</source>
        <translation>Đăng nhập Gmail</translation>
    </message>
    <message>
        <source>Username/Email</source>
        <translation>Tên đăng nhập/Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mật khẩu</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Đang đăng nhập...</translation>
    </message>
    <message>
        <source>Continue in your browser to sign in with Google</source>
        <translation>Tiếp tục trong trình duyệt để đăng nhập bằng Google</translation>
    </message>
    <message>
        <source>Continue in your browser to sign in with Facebook</source>
        <translation>Tiếp tục trong trình duyệt để đăng nhập bằng Facebook</translation>
    </message>
    <message>
        <source>Could not reach the service. Please try again</source>
        <translation>Không kết nối được máy chủ. Vui lòng thử lại</translation>
    </message>
    <message>
        <source>No web browser could be opened to sign in</source>
        <translation>Không mở được trình duyệt để đăng nhập</translation>
    </message>
    <message>
        <source>Sign-in was cancelled in the browser</source>
        <translation>Đăng nhập đã bị huỷ trong trình duyệt</translation>
    </message>
    <message>
        <source>Sign-in failed. Please try again</source>
        <translation>Đăng nhập không thành công. Vui lòng thử lại</translation>
    </message>
    <message>
        <source>Login success</source>
        <translation>Đăng nhập thành công</translation>
    </message>
    <message>
        <source>Complete your profile</source>
        <translation>Hoàn tất thông tin tài khoản</translation>
    </message>
    <message>
        <source>Update user info fail!</source>
        <translation>Cập nhật thông tin thất bại!</translation>
    </message>
    <message>
        <source>Update user info success!</source>
        <translation>Cập nhật thông tin thành công!</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Tài khoản</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Tên đăng nhập</translation>
    </message>
    <message>
        <source>Display name</source>
        <translation>Tên hiển thị</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Số điện thoại</translation>
    </message>
    <message>
        <source>Expired-1</source>
        <translation>Hết hạn</translation>
    </message>
    <message>
        <source>User Info</source>
        <translation>Thông tin</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Khác</translation>
    </message>
    <message>
        <source>Your saved data comes from a newer version of the app. Update the app to use it.</source>
        <translation>Dữ liệu đã lưu được tạo bởi phiên bản mới hơn của ứng dụng. Hãy cập nhật ứng dụng để sử dụng.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Giới thiệu</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Đăng xuất</translation>
    </message>
    <message>
        <source>Created Date</source>
        <translation>Ngày tạo</translation>
    </message>
    <message>
        <source>Do you want to logout?</source>
        <translation>Bạn có muốn đăng xuất?</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Hệ thống</translation>
    </message>
    <message>
        <source>Feed back</source>
        <translation>Góp ý</translation>
    </message>
    <message>
        <source>Only play with wifi</source>
        <translation>Chỉ phát khi có Wi-Fi</translation>
    </message>
    <message>
        <source>Gesture</source>
        <translation>Cử chỉ</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Xóa bộ nhớ đệm</translation>
    </message>
    <message>
        <source>Cache cleared</source>
        <translation>Đã xóa bộ nhớ đệm</translation>
    </message>
    <message>
        <source>Some files could not be deleted</source>
        <translation>Không xóa được một số tệp</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Góp ý</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>Yêu cầu</translation>
    </message>
    <message>
        <source>Film title</source>
        <translation>Tên phim</translation>
    </message>
    <message>
        <source>Tell us about the film (at least 6 characters)</source>
        <translation>Mô tả phim bạn muốn (tối thiểu 6 ký tự)</translation>
    </message>
    <message>
        <source>Write your feedback here</source>
        <translation>Viết góp ý của bạn tại đây</translation>
    </message>
    <message>
        <source>The page could not be loaded.</source>
        <translation>Không tải được trang.</translation>
    </message>
    <message>
        <source>PERSONAL</source>
        <translation>CÁ NHÂN</translation>
    </message>
    <message>
        <source>SYSTEM</source>
        <translation>HỆ THỐNG</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>THÔNG TIN</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Mời bạn</translation>
    </message>
    <message>
        <source>Account Infomation</source>
        <translation>Thông tin tài khoản</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Đổi mật khẩu</translation>
    </message>
    <message>
        <source>Rate Us!</source>
        <translation>Đánh giá ứng dụng</translation>
    </message>
    <message>
        <source>Infomation &amp; Code</source>
        <translation>Điều khoản</translation>
    </message>
    <message>
        <source>Fanpage</source>
        <translation>Fanpage</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Không khả dụng</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Lịch sử</translation>
    </message>
    <message>
        <source>The history could not be loaded.</source>
        <translation>Không tải được lịch sử.</translation>
    </message>
    <message>
        <source>No transactions yet</source>
        <translation>Chưa có giao dịch</translation>
    </message>
    <message>
        <source>Step 1: Choose package</source>
        <translation>Bước 1: Chọn gói</translation>
    </message>
    <message>
        <source>day</source>
        <translation>ngày</translation>
    </message>
    <message>
        <source>Step 2: Choose payment</source>
        <translation>Bước 2: Chọn hình thức thanh toán</translation>
    </message>
    <message>
        <source>Step 3: Payment</source>
        <translation>Bước 3: Thanh toán</translation>
    </message>
    <message>
        <source>Mobile Card</source>
        <translation>Thẻ điện thoại</translation>
    </message>
    <message>
        <source>Banking</source>
        <translation>Ngân hàng</translation>
    </message>
    <message>
        <source>Payment is not available here.</source>
        <translation>Chưa thể thanh toán tại đây.</translation>
    </message>
    <message>
        <source>Giftcode</source>
        <translation>Mã quà tặng</translation>
    </message>
    <message>
        <source>Enter your giftcode</source>
        <translation>Nhập mã quà tặng</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Xác nhận</translation>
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
    <message>
        <source>Films</source>
        <translation>Phim</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Đang tải</translation>
    </message>
    <message>
        <source>Could not load data</source>
        <translation>Không tải được dữ liệu</translation>
    </message>
    <message>
        <source>The trailer opens in your browser</source>
        <translation>Đoạn giới thiệu được mở trong trình duyệt</translation>
    </message>
    <message>
        <source>The trailer could not be opened in a browser</source>
        <translation>Không mở được đoạn giới thiệu trong trình duyệt</translation>
    </message>
    <message>
        <source>Add to downloads</source>
        <translation>Thêm vào danh sách tải về</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Quay lại</translation>
    </message>
    <message>
        <source>Bình luận quá nhanh. Vui lòng đợi sau 30s</source>
        <translation>Bình luận quá nhanh. Vui lòng đợi sau 30s</translation>
    </message>
    <message>
        <source>Can not connect to server. Please check your network or change other server</source>
        <translation>Không kết nối được máy chủ. Vui lòng kiểm tra mạng hoặc đổi máy chủ khác</translation>
    </message>
    <message>
        <source>Can not load your information</source>
        <translation>Không tải được thông tin của bạn</translation>
    </message>
    <message>
        <source>Download Fail. Could not load data!</source>
        <translation>Tải về thất bại. Không tải được dữ liệu!</translation>
    </message>
    <message>
        <source>Download success</source>
        <translation>Tải về thành công</translation>
    </message>
    <message>
        <source>Episodes</source>
        <translation>Danh sách tập</translation>
    </message>
    <message>
        <source>New app version is available on the Appstore</source>
        <translation>Đã có phiên bản mới của ứng dụng trên kho ứng dụng</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Tập tiếp</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Tạm dừng</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Phát</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Chất lượng</translation>
    </message>
    <message>
        <source>Registed Notification Films</source>
        <translation>Phim đã đăng ký thông báo</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Máy chủ</translation>
    </message>
    <message>
        <source>Setting Application</source>
        <translation>Cài đặt ứng dụng</translation>
    </message>
    <message>
        <source>Subtitle</source>
        <translation>Phụ đề</translation>
    </message>
    <message>
        <source>Tevra</source>
        <translation>Tevra</translation>
    </message>
    <message>
        <source>Tevra không hỗ trợ download phim này!</source>
        <translation>Tevra không hỗ trợ download phim này!</translation>
    </message>
    <message>
        <source>The network is too slow. Please check your network</source>
        <translation>Mạng quá chậm. Vui lòng kiểm tra kết nối mạng</translation>
    </message>
    <message>
        <source>This is the first episode</source>
        <translation>Đây là tập đầu tiên</translation>
    </message>
    <message>
        <source>This is the newest episode</source>
        <translation>Đây là tập mới nhất</translation>
    </message>
    <message>
        <source>Update new version</source>
        <translation>Cập nhật phiên bản mới</translation>
    </message>
    <message>
        <source>Đang tải tập phim này!</source>
        <translation>Đang tải tập phim này!</translation>
    </message>
    <message>
        <source>The service could not complete the request. Please try again later</source>
        <translation>Máy chủ chưa xử lý được yêu cầu. Vui lòng thử lại sau</translation>
    </message>
    <message>
        <source>Update the app to continue</source>
        <translation>Vui lòng cập nhật ứng dụng để tiếp tục</translation>
    </message>
    <message>
        <source>Download interrupted. Press download to continue where it stopped.</source>
        <translation>Tải về bị gián đoạn. Nhấn tải về để tải tiếp từ chỗ đã dừng.</translation>
    </message>
    <message>
        <source>The disk is full. Free at least %1MB to finish the download.</source>
        <translation>Ổ đĩa đã đầy. Hãy giải phóng ít nhất %1MB để tải xong.</translation>
    </message>
    <message>
        <source>The data on this device was damaged and has been reset.</source>
        <translation>Dữ liệu trên máy bị hỏng và đã được tạo lại.</translation>
    </message>
    <message>
        <source>Nothing can be saved on this device.</source>
        <translation>Không lưu được dữ liệu trên máy này.</translation>
    </message>
    <message>
        <source>The file is larger than this system allows.</source>
        <translation>Tệp lớn hơn mức hệ thống này cho phép.</translation>
    </message>
    <message>
        <source>Could not load the genres. Open the menu again to try again.</source>
        <translation>Không tải được thể loại. Mở lại menu để thử lại.</translation>
    </message>
    <message>
        <source>Signing in, please wait</source>
        <translation>Đang đăng nhập vui lòng đợi</translation>
    </message>
    <message>
        <source>Please enter your user name</source>
        <translation>Vui lòng điền tên đăng nhập</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Vui lòng điền mật khẩu</translation>
    </message>
    <message>
        <source>Profile updated</source>
        <translation>Cập nhật thành công</translation>
    </message>
    <message>
        <source>Updating, please wait</source>
        <translation>Đang cập nhật vui lòng đợi</translation>
    </message>
    <message>
        <source>The display name needs at least 6 characters</source>
        <translation>Tên hiện thị tối thiểu 6 kí tự</translation>
    </message>
    <message>
        <source>The user name &quot;%1&quot; needs at least 6 characters</source>
        <translation>Tên đăng nhập &quot;%1&quot; tối thiểu 6 kí tự</translation>
    </message>
    <message>
        <source>The password needs at least 6 characters and no special characters</source>
        <translation>Mật khẩu tối thiểu 6 kí tự và không chứa kí tự đặc biệt</translation>
    </message>
    <message>
        <source>Please enter your email</source>
        <translation>Vui lòng điền email</translation>
    </message>
    <message>
        <source>The email address is not valid</source>
        <translation>Email không hợp lệ</translation>
    </message>
    <message>
        <source>Clearing the cache deletes every downloaded film. Do you want to clear the cache?</source>
        <translation>Xóa cache sẽ xóa toàn bộ phim đã tãi. Bạn có muốn xóa cache?</translation>
    </message>
    <message>
        <source>Films downloading</source>
        <translation>Phim đang tải</translation>
    </message>
    <message>
        <source>Please enter the title of your request</source>
        <translation>Bạn phải nhập tiêu đề của yêu cầu</translation>
    </message>
    <message>
        <source>Please describe your request in at least 6 characters</source>
        <translation>Bạn phải nhập thông tin yêu cầu. Tối thiểu 6 ký tự</translation>
    </message>
    <message>
        <source>The request is too long, please shorten it</source>
        <translation>Yêu cầu quá dài, vui lòng rút ngắn nội dung</translation>
    </message>
    <message>
        <source>Connection error, please try again later</source>
        <translation>Lỗi kết nối vui lòng thử lại sau</translation>
    </message>
    <message>
        <source>Your request has been received.</source>
        <translation>Yêu cầu của bạn đã được ghi nhận.</translation>
    </message>
    <message>
        <source>The comment is too long, please shorten it</source>
        <translation>Bình luận quá dài, vui lòng rút ngắn nội dung</translation>
    </message>
    <message>
        <source>So good!</source>
        <translation>Hay quá!</translation>
    </message>
    <message>
        <source>Loading the film</source>
        <translation>Đang tải phim</translation>
    </message>
    <message>
        <source>Loading the next episode</source>
        <translation>Đang tải tập tiếp theo</translation>
    </message>
    <message>
        <source>Lỗi vui lòng tải tập khác</source>
        <translation>Lỗi vui lòng tải tập khác</translation>
    </message>
    <message>
        <source>%1 VND</source>
        <translation>%1 vnđ</translation>
    </message>
    <message>
        <source>Việt subtitle</source>
        <translation>Việt subtitle</translation>
    </message>
    <message>
        <source>En Subtitle</source>
        <translation>En Subtitle</translation>
    </message>
    <message>
        <source>Could not load more films. Scroll down to try again.</source>
        <translation>Không tải được thêm phim. Cuộn xuống để thử lại.</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Kết quả</translation>
    </message>
    <message>
        <source>Mail body null</source>
        <translation>Bạn chưa viết nội dung góp ý</translation>
    </message>
    <message>
        <source>You have not set up any email account to send email.</source>
        <translation>Bạn chưa cài đặt tài khoản email nào để gửi thư.</translation>
    </message>
    <message>
        <source>waiting...</source>
        <translation>Đang chờ...</translation>
    </message>
</context>
</TS>
