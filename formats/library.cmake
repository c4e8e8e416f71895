# Signing: RSA, digests and the key file's cipher come from OpenSSL 3; the
# time-stamp exchange goes over HTTP through libcurl.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(CURL REQUIRED)
target_link_libraries(${target} PUBLIC OpenSSL::Crypto CURL::libcurl)
