# No libraries: the fixture checks includes only.
