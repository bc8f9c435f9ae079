// keeps a library target non-empty while its folder fills up
namespace { [[maybe_unused]] int placeholder = 0; }
