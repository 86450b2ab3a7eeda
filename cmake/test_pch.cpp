// Holds the precompiled gtest header that every test target reuses.
