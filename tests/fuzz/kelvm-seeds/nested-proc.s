	CALL aGamma 1 1
	JMP 0
inner:
	LOAD 4 1
	LOAD 3 1
	LOAD 2 1
	LOAD 1 1
	ADD
	ADD
	ADD
	STO 4 2
	RET
middle:
	LIT 30
	STO 0 1
	CALL inner 0 0
	RET
outer:
	LIT 200
	STO 0 1
	CALL middle 0 1
	RET
aGamma:
	LIT 4000
	STO 0 1
	CALL outer 0 1
	RET
