# The matcher is not built yet.
